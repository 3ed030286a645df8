#pragma once
// What a cached history is valid for: which repository, which HEAD, which
// shallow boundary. Read without walking any history.
#include <cstdint>
#include <string>

#include "base/result.h"
#include "history/git/libgit2.h"

namespace tallyra {

struct RepositoryState {
  std::string key;             // the repository's git folder, absolute
  git_oid head{};              // the object HEAD names
  std::uint64_t identity = 0;  // which folder is there now (device and inode of the git and object folders)
  std::uint64_t shallow = 0;   // the content of the shallow file; 0 without one
  friend bool operator==(const RepositoryState& a, const RepositoryState& b) {
    return a.key == b.key && git_oid_equal(&a.head, &b.head) && a.identity == b.identity && a.shallow == b.shallow;
  }
};

// Fails when HEAD names nothing (an empty repository) or the folders cannot
// be examined.
Result<RepositoryState> read_repository_state(git_repository* repo);

// The state of the repository whose git folder is `key` (absolute, ending in
// "/") and whose common folder (ending in "/") is `common`, HEAD naming
// `head`; fails when the folders cannot be examined.
Result<RepositoryState> repository_state_of(std::string key, const git_oid& head, const std::string& common);

}  // namespace tallyra
