#pragma once
// Where git attributes can change line changes, without any commit moving.
// libgit2's diff decides per path whether a file is binary from attribute
// files (in the work tree's folders, in the index, in the repository's
// info/attributes, the user's and the system's files) and from the diff
// drivers of the configuration; editing any of them changes the figures of
// the whole history. The fingerprint covers all of them for the folders the
// history's diffed files lie in.
#include <cstdint>
#include <string>
#include <vector>

#include "project/git/libgit2.h"

namespace tallyra {

// `folders`: "" for the top, else ending in "/".
std::uint64_t attribute_fingerprint(git_repository* repo, const std::vector<std::string>& folders);

}  // namespace tallyra
