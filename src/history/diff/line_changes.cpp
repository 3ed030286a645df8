/*
 * Counts a commit's added and deleted lines by finding its own and its first parent's root trees
 * and letting libgit2 diff them; both commit overloads end in the header-based one.
 */
#include "history/diff/line_changes.h"

namespace tallyra {

DiffResult library_tree_diff(git_repository* repo, const git_tree* old_tree, const git_tree* new_tree) {
  git_diff* raw_diff = nullptr;
  if (git_diff_tree_to_tree(&raw_diff, repo, const_cast<git_tree*>(old_tree), const_cast<git_tree*>(new_tree),
                            nullptr) != 0)
    return {};
  // Owned before the statistics are asked for, so the early return below still frees the diff.
  DiffPtr diff(raw_diff);
  git_diff_stats* raw_stats = nullptr;
  if (git_diff_get_stats(&raw_stats, diff.get()) != 0) return {};
  DiffStatsPtr stats(raw_stats);
  return {true,
          {static_cast<std::int64_t>(git_diff_stats_insertions(stats.get())),
           static_cast<std::int64_t>(git_diff_stats_deletions(stats.get()))}};
}

CommitChanges commit_line_changes(git_repository* repo, const git_commit* commit, bool cut) {
  return commit_line_changes(repo, header_of(commit), cut);
}

CommitChanges commit_line_changes(git_repository* repo, const CommitHeader& commit, bool cut) {
  TreePtr parent_tree;
  if (!cut && commit.parent_count > 0) {
    if (auto parent = read_commit_header(repo, commit.first_parent)) parent_tree = lookup_tree(repo, parent->tree);
  }
  TreePtr tree = lookup_tree(repo, commit.tree);
  // Stops here because libgit2 would take a null new tree as empty and count every parent line as
  // deleted.
  if (!tree) return {};
  const DiffResult diff = library_tree_diff(repo, parent_tree.get(), tree.get());
  // A failed diff still hands over the tree, so zero changes with a tree can also mean failure.
  return {diff.ok ? diff.changes : LineChanges{}, std::move(tree)};
}

}  // namespace tallyra
