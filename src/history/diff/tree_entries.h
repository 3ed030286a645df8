#pragma once
// Helpers shared by the tree diffs: entry kinds by file mode, entries in
// git's path order, and the line counter of libgit2's blob diff.
#include <git2.h>

#include <algorithm>
#include <vector>

#include "history/diff/line_changes.h"

namespace tallyra {

inline constexpr unsigned kModeTypeMask = 0170000;

inline unsigned mode_type(const git_tree_entry* entry) {
  return static_cast<unsigned>(git_tree_entry_filemode(entry)) & kModeTypeMask;
}

inline bool is_tree(const git_tree_entry* entry) { return mode_type(entry) == GIT_FILEMODE_TREE; }
inline bool is_submodule(const git_tree_entry* entry) { return mode_type(entry) == GIT_FILEMODE_COMMIT; }

inline bool entry_before(const git_tree_entry* a, const git_tree_entry* b) { return git_tree_entry_cmp(a, b) < 0; }

// Entries in git's path order (a tree sorts as its name followed by "/"), the
// order libgit2's tree iterator visits them in; stored trees are normally in
// it already.
// `into` is cleared first; a caller visiting many trees keeps one and spares
// an allocation per tree.
inline void ordered_entries(const git_tree* tree, std::vector<const git_tree_entry*>& into) {
  into.clear();
  const size_t count = git_tree_entrycount(tree);
  into.reserve(count);
  for (size_t i = 0; i < count; ++i)
    if (const git_tree_entry* entry = git_tree_entry_byindex(tree, i)) into.push_back(entry);
  if (!std::is_sorted(into.begin(), into.end(), entry_before)) std::stable_sort(into.begin(), into.end(), entry_before);
}

inline std::vector<const git_tree_entry*> ordered_entries(const git_tree* tree) {
  std::vector<const git_tree_entry*> entries;
  ordered_entries(tree, entries);
  return entries;
}

// Line callback of libgit2's diffs: counts added and deleted lines into a
// `LineChanges`.
inline int count_diff_line(const git_diff_delta*, const git_diff_hunk*, const git_diff_line* line, void* payload) {
  auto* sums = static_cast<LineChanges*>(payload);
  if (line->origin == GIT_DIFF_LINE_ADDITION)
    ++sums->additions;
  else if (line->origin == GIT_DIFF_LINE_DELETION)
    ++sums->deletions;
  return 0;
}

}  // namespace tallyra
