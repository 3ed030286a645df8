#pragma once
// A scratch folder as the home and configuration folder of a fuzz target, so
// that what it stores never touches the user's; removed when the program ends.
#include <cstdlib>
#include <filesystem>

inline void use_scratch_home() {
  // A plain array: it outlives the exit handler that removes the folder.
  static char root[] = "/tmp/tallyra-fuzz-XXXXXX";
  static const bool made = [] {
    if (!mkdtemp(root)) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    });
    return true;
  }();
  (void)made;
  setenv("XDG_CONFIG_HOME", root, 1);
  setenv("HOME", root, 1);
}
