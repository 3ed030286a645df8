/*
 * Builds the state that a cached history is compared against. The first function resolves HEAD to
 * an object id through libgit2 and passes it on with the git and common folders; the second needs
 * no libgit2 handle, so a caller that found HEAD by other means gets its state by the same steps.
 * A HEAD that cannot be resolved, or a folder that cannot be examined, ends in an error instead of
 * a partial state.
 */
#include "history/git/repository_state.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string_view>
#include <utility>

#include "history/git/fingerprint.h"

namespace tallyra {
namespace {

// Device and inode let a folder replaced at the same path be told from the earlier one.
bool add_identity(Fingerprint& print, const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return false;
  print.add(static_cast<std::uint64_t>(info.st_dev));
  print.add(static_cast<std::uint64_t>(info.st_ino));
  return true;
}

}  // namespace

Result<RepositoryState> read_repository_state(git_repository* repo) {
  git_oid head;
  if (int code = git_reference_name_to_id(&head, repo, "HEAD")) return git_failure(code);
  return repository_state_of(git_repository_path(repo), head, git_repository_commondir(repo));
}

Result<RepositoryState> repository_state_of(std::string key, const git_oid& head, const std::string& common) {
  RepositoryState state;
  state.key = std::move(key);
  state.head = head;
  Fingerprint identity;
  // `key` has been moved from by now, so the path is read from `state.key`.
  if (!add_identity(identity, state.key) || !add_identity(identity, common + "objects"))
    return Error{"the repository's folders cannot be examined"};
  state.identity = identity.value();
  std::ifstream shallow(common + "shallow", std::ios::binary);
  if (shallow) {
    const std::string content{std::istreambuf_iterator<char>(shallow), std::istreambuf_iterator<char>()};
    // An empty shallow file counts as none and leaves 0.
    if (!content.empty()) {
      Fingerprint print;
      print.add(std::string_view(content));
      state.shallow = print.value() | 1;  // never 0, the value of no shallow file
    }
  }
  return state;
}

}  // namespace tallyra
