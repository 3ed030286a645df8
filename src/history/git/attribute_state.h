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
#include <string_view>
#include <unordered_map>
#include <vector>

#include "history/git/libgit2.h"

namespace tallyra {

// `folders`: "" for the top, else ending in "/".
std::uint64_t attribute_fingerprint(git_repository* repo, const std::vector<std::string>& folders);

// Whether any attribute can apply to a path, so that the diff of a file
// there may go by content alone. libgit2 looks attributes up in every folder
// above a path, spelling each folder out: for a path tens of thousands of
// folders deep that costs the square of its depth, and even for a short one
// a few system calls per diff. Attributes come from the files outside the
// work tree (the index's attribute files, info/attributes, the user's and
// the system's) and from the work tree's folders above the path; beyond the
// longest path the system opens, a folder's attribute file cannot be opened
// and holds nothing. Answers are remembered per folder. Not thread-safe.
class PathAttributes {
 public:
  explicit PathAttributes(git_repository* repo) : repo_(repo) {}

  // True when no attribute file can apply to `path`.
  bool none_apply(std::string_view path);

 private:
  bool files_outside_work_tree();
  bool folder_holds_file(const std::string& folder);

  git_repository* repo_;
  std::optional<bool> outside_;
  std::unordered_map<std::string, bool> folders_;
  // The folder of the path asked about last (with its "/"), and the answer.
  std::string last_folder_;
  bool last_answer_ = false;
  bool has_last_ = false;
};

}  // namespace tallyra
