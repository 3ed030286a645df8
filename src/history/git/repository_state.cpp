#include "history/git/repository_state.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "history/git/fingerprint.h"

namespace tallyra {
namespace {

bool add_identity(Fingerprint& print, const std::string& folder) {
  struct stat info {};
  if (stat(folder.c_str(), &info) != 0) return false;
  print.add(static_cast<std::uint64_t>(info.st_dev));
  print.add(static_cast<std::uint64_t>(info.st_ino));
  return true;
}

}  // namespace

Result<RepositoryState> read_repository_state(git_repository* repo) {
  RepositoryState state;
  state.key = git_repository_path(repo);
  if (int code = git_reference_name_to_id(&state.head, repo, "HEAD")) return git_failure(code);
  const std::string common = git_repository_commondir(repo);
  Fingerprint identity;
  if (!add_identity(identity, state.key) || !add_identity(identity, common + "objects"))
    return Error{"the repository's folders cannot be examined"};
  state.identity = identity.value();
  std::ifstream shallow(common + "shallow", std::ios::binary);
  if (shallow) {
    const std::string content{std::istreambuf_iterator<char>(shallow), std::istreambuf_iterator<char>()};
    if (!content.empty()) {
      Fingerprint print;
      print.add(std::string_view(content));
      state.shallow = print.value() | 1;  // never 0, the value of no shallow file
    }
  }
  return state;
}

}  // namespace tallyra
