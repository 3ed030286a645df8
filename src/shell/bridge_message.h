#pragma once
// The messages of the page ↔ native bridge, shared by both transports: a
// command call `{"command": NAME, "args": {...}}` and a shell operation
// `{"op": OP, ...parameters}`, each as JSON text.
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/progress.h"
#include "base/result.h"

namespace tallyra {

struct CommandRequest {
  std::string command;
  Json args;         // key order as sent
  std::string call;  // the page's id of the call; empty: it wants no progress
};

// A missing "args" is an empty object, so the layer's missing-key messages
// stay the ones the front end expects. "call", when given, must be a string.
Result<CommandRequest> parse_command_request(std::string_view text);

// Hands a progress event to the page in the window: the window event
// "tallyra:progress" with the event's JSON as its detail.
std::string progress_event_script(const ProgressEvent& event);

// One event of browser mode's progress stream (text/event-stream):
// "data: JSON\n\n".
std::string progress_stream_chunk(const ProgressEvent& event);

struct ShellRequest {
  std::string op;
  Json params;  // the whole message object
};

Result<ShellRequest> parse_shell_request(std::string_view text);

}  // namespace tallyra
