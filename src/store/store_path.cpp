/*
 * Turns a store key into a file path below the user's configuration directory, creating the store
 * folder on the way. The key "local_projects", for example, ends up as tallyra/local_projects.json
 * in that directory.
 */
#include "store/store_path.h"

#include <sys/stat.h>

#include <string>
#include <system_error>

#include "base/user_folders.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStoreFolder = "tallyra";

}  // namespace

Result<fs::path> config_directory() {
  if (auto config = config_home()) return *config;
  return Error{"Could not find config directory"};
}

Result<fs::path> storage_path(std::string_view key) {
  auto config = config_directory();
  if (!config) return config;
  const fs::path folder = *config / kStoreFolder;
  struct stat info {};
  // Looking first avoids the creation call in the usual case where the folder exists.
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
