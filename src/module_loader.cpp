#include "window_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <climits>

namespace tallyra {
namespace {

constexpr std::array kModulePaths = {"../lib/tallyra/modules/window.so", "lib/tallyra/modules/window.so"};

std::string program_folder() {
  std::array<char, PATH_MAX> buffer{};
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  std::string path(buffer.data(), static_cast<std::size_t>(length));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace

Result<WindowEntry> load_window_module() {
  const std::string folder = program_folder();
  if (folder.empty()) return Error{"the program's own folder cannot be found"};
  for (const char* relative : kModulePaths) {
    const std::string path = folder + relative;
    if (access(path.c_str(), F_OK) != 0) continue;
    // Loaded for good: the window runs until the program ends.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) return Error{std::string("loading ") + path + " failed: " + dlerror()};
    void* entry = dlsym(module, kWindowEntryName);
    if (!entry) return Error{path + " has no entry point " + kWindowEntryName};
    return reinterpret_cast<WindowEntry>(entry);
  }
  return Error{"the window's module was not found beside the program (" + folder + kModulePaths[0] + ")"};
}

}  // namespace tallyra
