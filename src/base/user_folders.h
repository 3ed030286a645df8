#pragma once
// The user's folders, read from the environment and the password database:
// the one place every module looks up home and the XDG base folders. Each
// caller names which values it takes (the store and the history cache follow
// the XDG rule of absolute paths only; the attribute files follow what
// libgit2 itself reads). Reads the environment on each call: callers that
// change it must do so before starting threads.
#include <filesystem>
#include <optional>
#include <string>

namespace tallyra {

// Which value of an environment variable counts.
enum class EnvRule {
  kSet,       // any value, even empty
  kNonEmpty,  // at least one character
  kAbsolute,  // starts with '/', as the XDG rules ask
};

// The variable's value when it is set and meets `rule`.
std::optional<std::string> env_folder(const char* name, EnvRule rule);

// The account's home folder from the password database, when it meets
// `rule`.
std::optional<std::string> account_home(EnvRule rule);

// $HOME when it meets `rule`, else the account's home when it does.
std::optional<std::string> home_folder(EnvRule rule);

// $XDG_CONFIG_HOME when absolute, else an absolute home joined with ".config".
std::optional<std::filesystem::path> config_home();

// $XDG_CACHE_HOME when absolute, else an absolute home joined with ".cache".
std::optional<std::filesystem::path> cache_home();

}  // namespace tallyra
