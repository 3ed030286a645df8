#pragma once
// Where the store's documents lie: one file per key in the folder "tallyra" of
// the user's configuration directory.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace tallyra {

// The per-user configuration directory: $XDG_CONFIG_HOME when it is an
// absolute path, otherwise ~/.config (home from $HOME, then the password
// database). Fails with "Could not find config directory" when there is no
// home folder either. Reads the environment: callers that change it must do so
// before starting threads.
Result<std::filesystem::path> config_directory();

// The document path of `key` (folder joined with key + ".json"). Creates the
// store folder with its missing parents whenever no metadata can be read for
// it, also for reads, and fails with "Failed to create config directory: " and
// the system's error text when that fails.
Result<std::filesystem::path> storage_path(std::string_view key);

}  // namespace tallyra
