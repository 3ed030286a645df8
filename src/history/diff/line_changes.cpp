#include "history/diff/line_changes.h"

namespace tallyra {

DiffResult library_tree_diff(git_repository* repo, const git_tree* old_tree, const git_tree* new_tree) {
  git_diff* raw_diff = nullptr;
  if (git_diff_tree_to_tree(&raw_diff, repo, const_cast<git_tree*>(old_tree), const_cast<git_tree*>(new_tree),
                            nullptr) != 0)
    return {};
  DiffPtr diff(raw_diff);
  git_diff_stats* raw_stats = nullptr;
  if (git_diff_get_stats(&raw_stats, diff.get()) != 0) return {};
  DiffStatsPtr stats(raw_stats);
  return {true,
          {static_cast<std::int64_t>(git_diff_stats_insertions(stats.get())),
           static_cast<std::int64_t>(git_diff_stats_deletions(stats.get()))}};
}

CommitChanges commit_line_changes(git_repository* repo, const git_commit* commit, bool cut) {
  CommitPtr parent;
  if (!cut && git_commit_parentcount(commit) > 0) {
    git_commit* raw = nullptr;
    if (git_commit_parent(&raw, commit, 0) == 0) parent.reset(raw);
  }
  git_tree* raw_tree = nullptr;
  TreePtr tree;
  if (git_commit_tree(&raw_tree, commit) == 0) tree.reset(raw_tree);
  TreePtr parent_tree;
  if (parent) {
    git_tree* raw_parent_tree = nullptr;
    if (git_commit_tree(&raw_parent_tree, parent.get()) == 0) parent_tree.reset(raw_parent_tree);
    parent.reset();
  }
  if (!tree) return {};
  const DiffResult diff = library_tree_diff(repo, parent_tree.get(), tree.get());
  return {diff.ok ? diff.changes : LineChanges{}, std::move(tree)};
}

}  // namespace tallyra
