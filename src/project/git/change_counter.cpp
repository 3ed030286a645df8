/*
 * Gets a commit's line changes by diffing its tree with that of its first parent. The id and tree
 * id of each commit are kept for the next call, which saves a parent lookup when commits come
 * parent first.
 */
#include "project/git/change_counter.h"

#include <optional>

namespace tallyra {

CommitChanges ChangeCounter::changes(const git_commit* commit) {
  if (library_diff_) return commit_line_changes(repo_, commit);

  const git_oid tree_id = *git_commit_tree_id(commit);
  std::optional<git_oid> parent_tree_id;
  if (git_commit_parentcount(commit) > 0) {
    if (const git_oid* parent_id = git_commit_parent_id(commit, 0)) {
      if (has_previous_ && git_oid_equal(parent_id, &previous_commit_)) {
        parent_tree_id = previous_tree_;
      } else if (CommitPtr parent = lookup_commit(repo_, *parent_id)) {
        parent_tree_id = *git_commit_tree_id(parent.get());
      }
    }
  }
  // Stored before the tree is looked up, so that the next commit can use the ids even if this tree
  // cannot be read.
  has_previous_ = true;
  previous_commit_ = *git_commit_id(commit);
  previous_tree_ = tree_id;

  TreePtr tree = lookup_tree(repo_, tree_id);
  if (!tree) return {};
  TreePtr parent_tree = parent_tree_id ? lookup_tree(repo_, *parent_tree_id) : nullptr;
  DiffResult diff = differ_.diff(parent_tree.get(), tree.get());
  if (!diff.ok) diff = library_tree_diff(repo_, parent_tree.get(), tree.get());
  // When both diffs fail the changes are zero, but the caller still gets the tree.
  return {diff.ok ? diff.changes : LineChanges{}, std::move(tree)};
}

}  // namespace tallyra
