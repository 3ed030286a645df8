#pragma once
// The shell's built-in operations that do not need the window: files, opening
// targets, starting programs. Each call checks its scope first; a refusal or a
// failure is an error message the page receives as a rejection.
#include <span>
#include <string_view>

#include "base/command.h"
#include "shell/bridge_message.h"
#include "shell/scopes.h"

namespace tallyra {

enum class HostMode { window, browser };

struct ShellEnv {
  HostMode mode;
  FsScope* scope;
};

using ShellOpBody = Answer (*)(const ShellEnv& env, const ShellRequest& request);

// One operation the page may ask for.
struct ShellOpRow {
  std::string_view name;
  // Answered by the window on its main thread (its dialogs and its state);
  // such rows have no body here.
  bool window_only;
  // Also answered in browser mode.
  bool browser_allowed;
  // Takes a "path" that must lie in the file-system scope; the body checks it
  // after its other parameters.
  bool needs_scope;
  ShellOpBody run;
};

// Every operation, in no particular order.
std::span<const ShellOpRow> shell_op_table();

// The row named `op`; null for an unknown name.
const ShellOpRow* find_shell_op(std::string_view op);

// Operations that only the window can answer, on its main thread: the dialogs
// and the window's state.
bool is_window_op(std::string_view op);

// Runs one operation on the calling thread (blocking file work: call it from a
// worker). Window operations and unknown names are refused.
Answer run_shell_op(const ShellEnv& env, const ShellRequest& request);

}  // namespace tallyra
