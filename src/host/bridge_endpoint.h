#pragma once
// The page's two kinds of message, answered the same way by both hosts once
// their transport has the message's text: "invoke" runs a command through the
// dispatcher, "shell" runs a shell operation on the shell's workers (or, in
// the window, one of the window's own operations on its main thread). Every
// answer and progress event reaches the host on the GLib main loop, each
// call's events before its answer; a message that cannot be read is answered
// at once on the calling thread. Call from the main thread.
#include <asio/thread_pool.hpp>
#include <functional>
#include <string>
#include <string_view>

#include "base/progress.h"
#include "base/result.h"
#include "dispatch/dispatcher.h"
#include "shell/bridge_message.h"
#include "shell/shell_ops.h"

namespace tallyra {

// Hands an answer (JSON text, or an error message) to the page; main thread.
using SendAnswer = std::function<void(const Result<std::string>& answer)>;
// Hands one progress event to the page; main thread.
using SendProgress = std::function<void(const ProgressEvent& event)>;
// Answers one of the window's own operations on the main thread.
using WindowOpRunner = std::function<void(const ShellRequest& request, std::function<void(Answer)> answer)>;

struct BridgeEndpoint {
  Dispatcher* dispatcher = nullptr;
  asio::thread_pool* shell_workers = nullptr;
  ShellEnv shell_env{};
  SendProgress progress;      // for the calls that ask for their progress
  WindowOpRunner window_ops;  // none in browser mode
  // Told on the main thread once a call that asked for its progress has been
  // answered (browser mode drops what it kept of the call for a late stream).
  std::function<void(const std::string& call)> call_ended;
};

// Runs the command an "invoke" message names. `send` (which may hold the
// host's pending reply) is dropped on the main thread.
void answer_invoke(const BridgeEndpoint& endpoint, std::string_view text, SendAnswer send);

// Runs the operation a "shell" message names.
void answer_shell(const BridgeEndpoint& endpoint, std::string_view text, SendAnswer send);

}  // namespace tallyra
