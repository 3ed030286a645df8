#include "store/store_path.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace tallyra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFolder = "tallyra";

// A variable counts only when it holds an absolute path, as the XDG rules ask.
const char* absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

Result<fs::path> home_directory() {
  if (const char* home = absolute_env("HOME")) return fs::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  return Error{"Could not find config directory"};
}

}  // namespace

Result<fs::path> config_directory() {
  if (const char* config = absolute_env("XDG_CONFIG_HOME")) return fs::path(config);
  auto home = home_directory();
  if (!home) return home;
  return *home / ".config";
}

Result<fs::path> storage_path(std::string_view key) {
  auto config = config_directory();
  if (!config) return config;
  const fs::path folder = *config / kStoreFolder;
  struct stat info{};
  if (stat(folder.c_str(), &info) != 0) {
    std::error_code error;
    fs::create_directories(folder, error);
    // Another process or thread may have created it in the meantime.
    if (error && stat(folder.c_str(), &info) != 0) {
      return Error{"Failed to create config directory: " + error.message()};
    }
  }
  return folder / (std::string(key) + ".json");
}

}  // namespace tallyra
