/*
 * Turns the JSON text of a bridge message into a typed request, or into an error that says what
 * was wrong. Only the envelope is checked: "args" is passed on whatever its type, even null.
 */
#include "main/bridge_message.h"

namespace tallyra {

Result<CommandRequest> parse_command_request(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return Error{"invalid bridge message: " + parsed.error()};
  if (!parsed->is_object()) return Error{"invalid bridge message: expected an object"};
  auto command = parsed->find("command");
  if (command == parsed->end() || !command->is_string())
    return Error{"invalid bridge message: \"command\" must be a string"};
  CommandRequest request{command->get<std::string>(), Json::object()};
  if (auto args = parsed->find("args"); args != parsed->end()) request.args = std::move(*args);
  return request;
}

Result<ShellRequest> parse_shell_request(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return Error{"invalid bridge message: " + parsed.error()};
  if (!parsed->is_object()) return Error{"invalid bridge message: expected an object"};
  auto op = parsed->find("op");
  if (op == parsed->end() || !op->is_string()) return Error{"invalid bridge message: \"op\" must be a string"};
  // Braced initializers run left to right, so `op` is copied out before the whole object, "op"
  // included, is moved.
  return ShellRequest{op->get<std::string>(), std::move(*parsed)};
}

}  // namespace tallyra
