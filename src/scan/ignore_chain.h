#pragma once
// The ignore files in force at one folder of a walk, as a chain of immutable
// nodes: each folder that holds rules (or is a repository root) gets a node
// that points to the node of the nearest such folder above it. Nodes are shared
// by every entry below their folder and are never changed after they are built,
// so a chain can be read from any thread.
//
// Which rules decide, for a path below the walk root:
//  1. ".ignore" files, always; the nearest folder's file first.
//  2. ".gitignore" files, only inside a repository (a folder with a ".git" or
//     ".jj" entry at or above the file) and never those above the nearest
//     repository root; the nearest first.
//  3. The repository's "info/exclude" (in its git folder), at the same levels.
// The first group with a matching line decides; within a file the last
// matching line wins. Folders above the walk root take part (their paths are
// built from the root's canonical path). The user's global excludes are not
// read.
#include <memory>
#include <string>
#include <string_view>

#include "scan/gitignore.h"

namespace tallyra {

struct IgnoreNode {
  std::shared_ptr<const IgnoreNode> parent;
  // How this node sees a path given relative to the walk root: a node inside
  // the root drops the first `offset` bytes (its folder and the '/'); a node
  // above the root puts `above_prefix` (the way down to the root, ending in
  // '/') in front.
  bool above_root = false;
  std::size_t offset = 0;
  std::string above_prefix;

  Gitignore ignore_rules;   // ".ignore"
  Gitignore git_rules;      // ".gitignore", read only inside a repository
  Gitignore exclude_rules;  // the repository's "info/exclude"
  bool is_repository_root = false;
  bool in_repository = false;  // this folder or one above it is a repository root
};

using IgnoreChain = std::shared_ptr<const IgnoreNode>;

// The ignore-relevant entries of a folder's listing.
struct FolderMarkers {
  bool has_git = false;        // ".git", folder or file
  bool has_jj = false;         // ".jj"
  bool has_ignore = false;     // ".ignore"
  bool has_gitignore = false;  // ".gitignore"
  void note(std::string_view name);
};

// The chain for a folder whose listing showed `markers`. Returns `parent`
// itself when the folder adds nothing. `folder` is the path to read the files
// from; `offset` and `above_prefix` as in IgnoreNode (a non-empty prefix marks
// a folder above the walk root). Unreadable ignore files, and those over
// 8 MiB, count as empty.
IgnoreChain extend_ignore_chain(const IgnoreChain& parent, const std::string& folder, const FolderMarkers& markers,
                                std::size_t offset, std::string above_prefix = {});

// The chain of the folders above `root` (whose path is made canonical first),
// or null when there is nothing to honour or the path cannot be resolved.
IgnoreChain chain_above(const std::string& root);

// The verdict of the ignore files for `relative` (relative to the walk root).
// `scratch` is a reusable buffer for paths of nodes above the root.
GitignoreMatch match_ignore_chain(const IgnoreNode* node, std::string_view relative, bool is_dir, std::string& scratch);

}  // namespace tallyra
