/*
 * Looks up folders in order of preference: an environment variable first, then the home folder,
 * which itself falls back to the password database. A value that breaks the caller's rule counts
 * as missing, so the search moves on to the next source, and an empty optional means that none was
 * left.
 */
#include "base/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace tallyra {
namespace {

bool meets(const char* value, EnvRule rule) {
  if (!value) return false;
  switch (rule) {
    case EnvRule::kSet:
      return true;
    case EnvRule::kNonEmpty:
      return value[0] != '\0';
    case EnvRule::kAbsolute:
      return value[0] == '/';
  }
  return false;
}

}  // namespace

std::optional<std::string> env_folder(const char* name, EnvRule rule) {
  const char* value = std::getenv(name);
  if (!meets(value, rule)) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> account_home(EnvRule rule) {
  const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when the system states no limit, hence the fixed size.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves `found` null. The
  // entry's strings lie in `buffer`, so the result must be copied out before returning.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return std::nullopt;
  if (!meets(found->pw_dir, rule)) return std::nullopt;
  return std::string(found->pw_dir);
}

std::optional<std::string> home_folder(EnvRule rule) {
  // Under kAbsolute, HOME="work" leads on to the account's home; under kSet, even an empty HOME is
  // the answer.
  if (auto home = env_folder("HOME", rule)) return home;
  return account_home(rule);
}

std::optional<std::filesystem::path> config_home() {
  if (auto config = env_folder("XDG_CONFIG_HOME", EnvRule::kAbsolute)) return std::filesystem::path(*config);
  if (auto home = home_folder(EnvRule::kAbsolute)) return std::filesystem::path(*home) / ".config";
  return std::nullopt;
}

std::optional<std::filesystem::path> cache_home() {
  if (auto cache = env_folder("XDG_CACHE_HOME", EnvRule::kAbsolute)) return std::filesystem::path(*cache);
  if (auto home = home_folder(EnvRule::kAbsolute)) return std::filesystem::path(*home) / ".cache";
  return std::nullopt;
}

}  // namespace tallyra
