#pragma once
// Where git attributes can change line changes, without any commit moving.
// libgit2's diff decides per path whether a file is binary from attribute
// files (in the work tree's folders, in the index, in the repository's
// info/attributes, the user's and the system's files) and from the diff
// drivers of the configuration; editing any of them changes the figures of
// the whole history. The fingerprint covers all of them for the folders the
// history's diffed files lie in.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/git/libgit2.h"

namespace tallyra {

// `folders`: "" for the top, else ending in "/".
std::uint64_t attribute_fingerprint(git_repository* repo, const std::vector<std::string>& folders);

// libgit2 looks attributes up in every folder above a path, spelling each
// folder out: for a path tens of thousands of folders deep that costs the
// square of its depth. Beyond the longest path the system opens, only the
// work tree's shallower folders can still hold an attribute file, besides
// the files outside the work tree (index, info/attributes, the user's and
// the system's). Where none of them exists, no attribute applies and the
// path can be left out of the diff without changing it.
class DeepPathAttributes {
 public:
  explicit DeepPathAttributes(git_repository* repo) : repo_(repo) {}

  // True when `path` is that long and no attribute file can apply to it.
  bool none_apply(const std::string& path);

 private:
  bool files_outside_work_tree();
  bool folder_holds_file(const std::string& folder);

  git_repository* repo_;
  std::optional<bool> outside_;
  std::unordered_map<std::string, bool> folders_;
};

}  // namespace tallyra
