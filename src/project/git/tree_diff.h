#pragma once
// Line changes between two trees, computed the way libgit2's tree-to-tree
// diff with default options computes them, at a fraction of its cost on large
// trees: subtrees whose ids are equal are never descended into, and only the
// blobs that changed are diffed (libgit2's blob diff, with the file's path,
// so attributes and binary detection are its own).
#include <string>
#include <unordered_map>

#include "project/git/libgit2.h"
#include "project/git/history_slices.h"
#include "project/git/line_changes.h"

namespace tallyra {

// One per call and thread; remembers, per tree id, that the whole subtree
// can be read. `direction` tells which way along the history the diffs come,
// which decides which side of a blob diff the next diff at that path reuses.
// Not thread-safe.
class TreeDiffer {
 public:
  explicit TreeDiffer(git_repository* repo, Direction direction = Direction::kForward)
      : repo_(repo), direction_(direction) {}

  // Not ok whenever an object cannot be read or libgit2 fails; the caller
  // then asks `library_tree_diff`, which decides what such a commit counts.
  // `old_tree` may be null (an empty tree).
  DiffResult diff(const git_tree* old_tree, const git_tree* new_tree);

 private:
  enum class Side { kOld, kNew };

  bool diff_trees(const git_tree* old_tree, const git_tree* new_tree);
  bool whole_tree(const git_tree* tree, Side side);
  bool one_side(const git_tree_entry* entry, Side side);
  bool both_sides(const git_tree_entry* old_entry, const git_tree_entry* new_entry);
  bool diff_blobs(const git_oid* old_id, const git_oid* new_id);
  bool readable(const git_oid& tree_id);

  git_repository* repo_;
  Direction direction_;
  std::string path_;
  LineChanges sums_;
  std::unordered_map<git_oid, bool, OidHash, OidEqual> readable_;
  // Per path, the blob of the last diff there that the next diff there will
  // meet again: going forwards the new side (the old side of the path's next
  // change), going backwards the old side. So each changed blob is read once.
  // Holds at most one blob per path of the tree.
  std::unordered_map<std::string, BlobPtr> latest_;
};

}  // namespace tallyra
