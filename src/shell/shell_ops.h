#pragma once
// The shell's built-in operations that do not need the window: files, opening
// targets, starting programs. Each call checks its scope first; a refusal or a
// failure is an error message the page receives as a rejection.
#include <string_view>

#include "shell/bridge_message.h"
#include "base/command.h"
#include "shell/scopes.h"

namespace tallyra {

enum class HostMode { window, browser };

struct ShellEnv {
  HostMode mode;
  FsScope* scope;
};

// Operations that only the window can answer, on its main thread: the dialogs
// and the window's state.
bool is_window_op(std::string_view op);

// Runs one operation on the calling thread (blocking file work: call it from a
// worker). Window operations and unknown names are refused.
Answer run_shell_op(const ShellEnv& env, const ShellRequest& request);

}  // namespace tallyra
