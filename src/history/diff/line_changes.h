#pragma once
// Lines added and deleted by one commit against its first parent.
#include <cstdint>

#include "history/git/commit_header.h"
#include "history/git/libgit2.h"

namespace tallyra {

struct LineChanges {
  std::int64_t additions = 0;
  std::int64_t deletions = 0;
  friend bool operator==(const LineChanges&, const LineChanges&) = default;
};

struct CommitChanges {
  LineChanges changes;
  TreePtr tree;  // the commit's own tree; empty when it cannot be read
};

// libgit2's tree-to-tree diff with default options between the first
// parent's tree (an empty tree when there is no parent or it cannot be read)
// and the commit's tree, summed over every file. Never fails: any failure
// counts as zero changes; no commit tree gives zero changes and no tree.
// This is the reference `history_line_changes` must agree with. A commit a
// shallow clone was cut at (`cut`) is taken as having no parent, as git does.
CommitChanges commit_line_changes(git_repository* repo, const git_commit* commit, bool cut = false);
// The same for a commit read as git reads it (see commit_header.h).
CommitChanges commit_line_changes(git_repository* repo, const CommitHeader& commit, bool cut = false);

// The same diff and statistics for two trees; absent when the diff or its
// statistics fail. `old_tree` may be null (an empty tree).
struct DiffResult {
  bool ok = false;
  LineChanges changes;
};
DiffResult library_tree_diff(git_repository* repo, const git_tree* old_tree, const git_tree* new_tree);

}  // namespace tallyra
