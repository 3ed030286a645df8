#pragma once
// Line changes of every commit of a first-parent chain, computed together.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "history/diff/line_changes.h"
#include "history/diff/tree_lines.h"
#include "history/git/commit_header.h"
#include "history/git/history_session.h"
#include "history/index/tree_deltas.h"

namespace tallyra {

// Called for each commit that can be read, on the worker's thread.
using CommitVisitor = std::function<void(std::size_t index, const CommitHeader& commit)>;
// Makes a worker's visitor (one per worker, so it may keep state of its own).
using VisitorFactory = std::function<CommitVisitor(git_repository* repo)>;

// Slot k holds exactly what `commit_line_changes` gives for the commit
// chain.ids[k], or nothing when that commit cannot be read. The ids need not
// be a whole chain: each commit is diffed against its own first parent. The
// trees of all commits are walked first (on several threads, see
// history_slices.h), reading only subtrees that changed and listing the
// changed blobs; those are then diffed file by file. A commit whose trees or
// blobs cannot all be read is handed to libgit2's own tree diff, which decides
// what it counts. With `options.library_diff` every commit goes to libgit2's
// tree diff. `extras` collects more on the way (see there).
struct ChangeExtras {
  BlobLines* lines = nullptr;  // the line counts of the blobs read
  // Slot k set when every object the commit's diff needed could be read, so
  // that its figures can only change with the attributes of its paths.
  std::vector<char>* exact = nullptr;
  // The folders ("" for the root, else ending in "/") holding the files
  // whose content was diffed: where attribute files can change the figures.
  std::unordered_set<std::string>* folders = nullptr;
  // With `lines`: how each commit's tree differs from the previous slot's
  // in lines of code per language (see tree_deltas.h).
  TreeDeltas* deltas = nullptr;
};
std::vector<std::optional<LineChanges>> history_line_changes(std::string_view path, const HistoryChain& chain,
                                                             const HistoryOptions& options,
                                                             const VisitorFactory& visitors = nullptr,
                                                             const ChangeExtras& extras = {});

// The line counts of the blobs the commits of the chain add or change (so of
// every blob of their trees), read file by file, without diffing; where trees
// cannot be read some are missing. Tree counting takes it as a head start.
// `visitors` are called as by `history_line_changes`; `deltas` (may be
// null) are set as by its extras.
BlobLines history_blob_lines(std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
                             const VisitorFactory& visitors = nullptr, TreeDeltas* deltas = nullptr);

}  // namespace tallyra
