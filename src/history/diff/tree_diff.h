#pragma once
// Line changes between trees, computed the way libgit2's tree-to-tree diff
// with default options computes them, at a fraction of its cost on long
// histories. The work is split in two: a walk finds what changed between two
// trees, never descending into subtrees whose ids are equal, and lists the
// changed blobs (`level_diff` for a whole history at once; `TreeDiffer` one
// commit at a time); `diff_blob_changes` then diffs those as libgit2's blob
// diff does (`blob_line_changes`: libgit2's own, given the file's path,
// wherever an attribute can apply to it), one file's history after another,
// the order in which a pack reads its delta chains fastest.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "history/diff/line_changes.h"
#include "history/diff/tree_lines.h"
#include "history/git/libgit2.h"

namespace tallyra {

class HistoryProgress;

// The paths of the blobs a walk lists, each spelled once and known by its
// number: a long history changes the same files again and again, and a
// string per change would hold most of a walk's memory. `add` may be called
// from several threads at once; `path` only once none adds any more.
class PathTable {
 public:
  PathTable() = default;
  PathTable(PathTable&& other) noexcept : paths_(std::move(other.paths_)), ids_(std::move(other.ids_)) {}

  std::uint32_t add(std::string_view path);
  const std::string& path(std::uint32_t id) const { return paths_[id]; }
  std::size_t size() const { return paths_.size(); }

 private:
  std::mutex mutex_;
  std::deque<std::string> paths_;  // never moves an element: `ids_` holds views of them
  std::unordered_map<std::string_view, std::uint32_t> ids_;
};

// One blob to diff: a file added (no old side), deleted (no new side) or
// changed at `path` by the commit at `commit` in the history.
struct BlobChange {
  std::uint32_t path;  // in the walk's `PathTable`
  git_oid old_id;
  git_oid new_id;
  bool has_old;
  bool has_new;
  // The "code" language its entry's name counts under in tree line counts
  // (`code_language_of`), so that the counts can follow the change.
  std::optional<std::uint8_t> language;
  std::uint32_t commit;
};

struct TreeChanges {
  bool ok = false;     // false: something could not be read
  LineChanges direct;  // lines known without reading blobs (submodules)
  std::vector<BlobChange> blobs;
};

// The walk of one commit's trees, for histories where some tree cannot be
// read, so that each commit succeeds or fails on its own as libgit2's diff
// would. It remembers, per tree id, that the whole subtree can be read
// (libgit2's diff reads every subtree, so an unreadable one fails it even
// where nothing changed). The walk keeps its own stack, so trees of any
// depth are fine. One per call and thread; not thread-safe.
class TreeDiffer {
 public:
  // The paths of the changes it lists go to `paths`.
  TreeDiffer(git_repository* repo, PathTable& paths) : repo_(repo), paths_(paths) {}

  // `old_tree` may be null (an empty tree). Blob changes carry `commit`.
  TreeChanges changes(const git_tree* old_tree, const git_tree* new_tree, std::uint32_t commit);

 private:
  enum class Side { kOld, kNew };

  // Two versions of a folder being compared, or one (the other is null)
  // being added or deleted whole.
  struct Frame {
    TreePtr old_owner, new_owner;  // empty for the caller's trees
    const git_tree* old_tree;
    const git_tree* new_tree;
    std::vector<const git_tree_entry*> old_entries, new_entries;
    std::size_t old_next = 0, new_next = 0;
    std::size_t path_length;  // of `path_` outside this folder
  };
  using Stack = std::vector<Frame>;

  void enter(Stack& stack, TreePtr old_owner, const git_tree* old_tree, TreePtr new_owner, const git_tree* new_tree,
             const git_tree_entry* entry);
  bool walk(Stack& stack);
  bool one_side(Stack& stack, const git_tree_entry* entry, Side side);
  bool both_sides(Stack& stack, const git_tree_entry* old_entry, const git_tree_entry* new_entry);
  void blob_change(const git_tree_entry* entry, const git_oid* old_id, const git_oid* new_id);
  bool readable(const git_oid& tree_id);

  git_repository* repo_;
  PathTable& paths_;
  std::string path_;
  std::uint32_t commit_ = 0;
  TreeChanges result_;
  std::unordered_map<git_oid, bool, OidHash, OidEqual> readable_;
  CodeLanguages languages_;
};

// Puts the changes of one path together, paths in the order of their
// spelling, each in history order; within a commit a deletion stays before
// the addition that replaces it.
void sort_blob_changes(std::vector<BlobChange>& changes, const PathTable& paths);

// Diffs sorted blob changes and adds each one's lines to
// `sums[change.commit]`; sets `failed[change.commit]` where a blob cannot be
// read or the diff fails. Blobs are read path by path, each version once.
// With `lines`, also records the line count of every new side read. A change
// to a blob above 512 MiB counts no lines (libgit2 takes such a blob for
// binary) and neither of its blobs is read.
void diff_blob_changes(git_repository* repo, std::span<const BlobChange> changes, const PathTable& paths,
                       std::vector<LineChanges>& sums, std::vector<char>& failed, BlobLines* lines = nullptr,
                       HistoryProgress* progress = nullptr);

// Only the line counts of the new sides of sorted blob changes, read path by
// path; blobs that cannot be read are left out.
// Both make a pass of `progress` (may be null; the caller begins it for
// diffs, which run in parts) and stop early once the build should stop.
void count_blob_changes(git_repository* repo, std::span<const BlobChange> changes, BlobLines& lines,
                        HistoryProgress* progress = nullptr);

}  // namespace tallyra
