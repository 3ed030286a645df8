#pragma once
// The messages of the page ↔ native bridge, shared by both transports: a
// command call `{"command": NAME, "args": {...}}` and a shell operation
// `{"op": OP, ...parameters}`, each as JSON text.
#include <string>
#include <string_view>

#include "main/json.h"
#include "main/result.h"

namespace tallyra {

struct CommandRequest {
  std::string command;
  Json args;  // key order as sent
};

// A missing "args" is an empty object, so the layer's missing-key messages
// stay the ones the front end expects.
Result<CommandRequest> parse_command_request(std::string_view text);

struct ShellRequest {
  std::string op;
  Json params;  // the whole message object
};

Result<ShellRequest> parse_shell_request(std::string_view text);

}  // namespace tallyra
