/*
 * Finds the window and browser-mode modules relative to the running program, loads the one asked
 * for and returns its entry point. Both public functions share one search and differ in file,
 * symbol and type.
 */
#include "module_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace tallyra {
namespace {

// Tried in this order, relative to the program's folder; the first that holds the file is used.
constexpr std::array kModuleFolders = {"../lib/tallyra/modules/", "lib/tallyra/modules/"};

std::string program_folder() {
  std::array<char, PATH_MAX> buffer{};
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

// The address of `entry` in the module file `name`; `what` names the module
// in the errors.
Result<void*> load_entry(const std::string& name, const char* entry, const std::string& what) {
  const std::string folder = program_folder();
  if (folder.empty()) return Error{"the program's own folder cannot be found"};
  for (const char* relative : kModuleFolders) {
    const std::string path = folder + relative + name;
    // Only a missing file leads on to the next folder; one that exists but fails to load ends the
    // search with an error.
    if (access(path.c_str(), F_OK) != 0) continue;
    // Loaded for good: the module runs until the program ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return Error{std::string("loading ") + path + " failed: " + dlerror()};
    void* address = dlsym(module, entry);
    if (!address) return Error{path + " has no entry point " + entry};
    return address;
  }
  return Error{what + " was not found beside the program (" + folder + kModuleFolders[0] + name + ")"};
}

}  // namespace

Result<WindowEntry> load_window_module() {
  auto entry = load_entry("window.so", kWindowEntryName, "the window's module");
  if (!entry) return Error{entry.error()};
  // dlsym gives an untyped address, so nothing checks that the module's function really has this
  // signature.
  return reinterpret_cast<WindowEntry>(*entry);
}

Result<ServeEntry> load_serve_module() {
  auto entry = load_entry("serve.so", kServeEntryName, "browser mode's module");
  if (!entry) return Error{entry.error()};
  return reinterpret_cast<ServeEntry>(*entry);
}

}  // namespace tallyra
