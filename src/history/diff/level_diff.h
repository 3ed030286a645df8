#pragma once
// The tree half of a whole history's diffs, done for all commits together,
// one folder level at a time: first every commit's root tree against its
// parent's, then every changed folder one level down, and so on. Within a
// level the versions of each folder are read one after the other in history
// order, which is the order a pack's delta chains are cheapest to read in
// (reading them commit by commit costs several times more).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "history/diff/line_changes.h"
#include "history/diff/tree_diff.h"
#include "history/git/history_progress.h"
#include "history/git/libgit2.h"

namespace tallyra {

// A commit whose tree is to be diffed against its first parent's tree.
struct RootPair {
  std::uint32_t commit;  // index into the history
  git_oid tree_id;
  git_oid parent_tree_id;
  bool has_parent_tree;
};

// Adds to `direct[commit]` the lines known without reading blobs
// (submodules) and lists the changed blobs. A commit whose own tree cannot
// be read has no changes; one whose parent's tree cannot be read is diffed
// against an empty tree (as `commit_line_changes` does); the blobs' paths go
// to `paths`. Fails as soon as any
// other tree cannot be read: the caller then diffs commit by commit.
// Unchanged subtrees are never read: on success every tree of every commit
// has been read at the commit that introduced it. Sets `unread[commit]` for
// the commits whose own or parent's root tree could not be read. A pass of
// `progress` (may be null) steps through the roots; once the build should
// stop, it ends early with what it has. With `threads` above one, the roots
// and each level are cut in parts walked on threads of their own, each with
// a repository handle it opens from `repo`'s path (fewer when one cannot be
// opened); the answers do not depend on it. The blobs are listed in no
// particular order beyond this: the changes of one path in one commit are
// in the order of the walk (a deletion before the addition replacing it).
bool level_diff(git_repository* repo, const std::vector<RootPair>& roots, std::vector<LineChanges>& direct,
                std::vector<BlobChange>& blobs, PathTable& paths, std::vector<char>& unread,
                HistoryProgress* progress = nullptr, std::size_t threads = 1);

}  // namespace tallyra
