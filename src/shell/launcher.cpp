/*
 * Both launches look for the stub first, then hand over to GLib and turn a GError into a failed
 * Status, freeing it once its text is copied. A started program is not waited for, so success says
 * nothing about how it ends.
 */
#include "shell/launcher.h"

#include <gio/gio.h>

#include <cstdlib>
#include <vector>

#include "shell/shell_config.h"

namespace tallyra {
namespace {

Status spawn_detached(std::vector<std::string> argv_text) {
  // Holds pointers into argv_text, which must therefore outlive the spawn call; GLib finds the end
  // of the list by its null entry.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  GError* error = nullptr;
  // No shell, no search path: the executable is taken as given.
  const gboolean started =
      g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
  if (started) return ok_status();
  Error failure{error->message};
  g_error_free(error);
  return failure;
}

const char* launch_stub() {
  const char* stub = std::getenv(kLaunchStubEnv);
  // A variable set to the empty string counts as unset.
  return stub && *stub ? stub : nullptr;
}

}  // namespace

Status open_with_system(const std::string& target) {
  if (const char* stub = launch_stub()) return spawn_detached({stub, "open", target});
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(target.c_str(), nullptr, &error)) return ok_status();
  Error failure{error->message};
  g_error_free(error);
  return failure;
}

Status start_program(const std::string& executable) {
  if (const char* stub = launch_stub()) return spawn_detached({stub, "spawn", executable});
  return spawn_detached({executable});
}

}  // namespace tallyra
