#pragma once
// The desktop window: GTK 3 + WebKitGTK showing the packed front end, with the
// command bridge and the shell's built-in operations.

namespace tallyra {

struct WindowOptions {
  // Lets WebKitWebDriver drive the window (tests only).
  bool automation = false;
};

// False when no display can be opened (the caller offers browser mode).
bool display_available(int* argc, char*** argv);

// Runs the window until it is closed; returns the process exit code. Call
// display_available first.
int run_window(const WindowOptions& options);

}  // namespace tallyra
