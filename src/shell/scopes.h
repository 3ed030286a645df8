#pragma once
// Permission checks of the shell's built-in operations. Pure apart from path
// canonicalisation, which reads the file system to resolve `..` and symbolic
// links, so a path cannot leave its scope through either.
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "shell/scoped_files.h"

namespace tallyra {

// True when the web view may load `uri`: the app's own origin (and, in a
// development build, the dev server), or in-page documents (about:, blob:,
// data:). Every page the web view shows can reach the bridge, so no other site
// may be loaded into it.
bool navigation_allowed(std::string_view uri, bool dev_server);

// True when `target` may be opened with the system's handler.
bool open_target_allowed(std::string_view target);

// The executable of an allowed program. Refused for an unknown name and for
// any arguments (`args` null, or an empty array, means none).
Result<std::string> allowed_program(std::string_view name, const Json& args);

// `text`, an absolute path, with every `..` and symbolic link resolved,
// including a symbolic link at the end whose target does not exist yet. Fails
// on a relative or empty path and on a loop of links.
Result<std::filesystem::path> canonical_path(std::string_view text);

// True when `path` is `root` or lies below it (both canonical).
bool is_within(const std::filesystem::path& path, const std::filesystem::path& root);

// The file-system scope: trees (a root and everything below it) and single
// files. Thread-safe: dialogs extend it on the main thread while workers check.
class FsScope {
 public:
  // Adds `root` and everything below it; ignored when it cannot be resolved.
  void allow_tree(std::string_view root);
  void allow_file(std::string_view file);
  // The canonical form of `path` when the scope allows it, else a refusal
  // naming the operation.
  Result<std::filesystem::path> check(std::string_view op, std::string_view path) const;
  // Where an allowed `path` lies, for operations that must stay inside the
  // scope even if the folders change after this check (scoped_files.h):
  // beneath the allowed tree that holds it, or as an allowed file on its
  // own. Refused as check() refuses.
  Result<ScopedPath> locate(std::string_view op, std::string_view path) const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::filesystem::path> trees_;
  std::vector<std::filesystem::path> files_;
};

// The configured patterns "$APPDATA/**" and "$HOME/**": the application's own
// per-user data folder (XDG_DATA_HOME/com.tallyra.app) and the home folder.
void allow_default_trees(FsScope& scope);

}  // namespace tallyra
