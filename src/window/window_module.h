#pragma once
// The window lives in a module of its own (lib/tallyra/modules/window.so
// beside the program) that the program loads only when it opens the window:
// WebKitGTK and GTK bring some 140 shared libraries, whose loading would
// otherwise be paid by every command-line run (`invoke`, `scan`, `serve`,
// `--version`).
// The module takes everything but its own code from the program, which
// exports its symbols for it.
#include "window/window.h"

namespace tallyra {

// The module's one entry point, looked up by this name.
inline constexpr const char* kWindowEntryName = "tallyra_window_main";
// What the entry answers when no display can be opened.
inline constexpr int kWindowNoDisplay = -1;

// Opens the display and runs the window until it is closed: the process exit
// code, or kWindowNoDisplay.
using WindowEntry = int (*)(int* argc, char*** argv, const WindowOptions* options);

}  // namespace tallyra
