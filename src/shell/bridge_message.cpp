/*
 * Translates between JSON text and the bridge's structs: the two parsers check a message's shape
 * and name the first problem, and the two progress writers wrap the same event JSON, one as a
 * script and one as a stream chunk.
 */
#include "shell/bridge_message.h"

namespace tallyra {

Result<CommandRequest> parse_command_request(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return Error{"invalid bridge message: " + parsed.error()};
  if (!parsed->is_object()) return Error{"invalid bridge message: expected an object"};
  auto command = parsed->find("command");
  if (command == parsed->end() || !command->is_string())
    return Error{"invalid bridge message: \"command\" must be a string"};
  CommandRequest request{command->get<std::string>(), Json::object(), ""};
  // Moving args out is fine here because the command was already copied, and "call" is a separate
  // key.
  if (auto args = parsed->find("args"); args != parsed->end()) request.args = std::move(*args);
  if (auto call = parsed->find("call"); call != parsed->end()) {
    if (!call->is_string()) return Error{"invalid bridge message: \"call\" must be a string"};
    request.call = call->get<std::string>();
  }
  return request;
}

namespace {

// An event that cannot be written as JSON becomes "{}", so the text around it stays well formed.
std::string event_text(const ProgressEvent& event) {
  auto text = to_compact_json(progress_json(event));
  return text ? *text : std::string("{}");
}

}  // namespace

std::string progress_event_script(const ProgressEvent& event) {
  // The JSON stands unquoted as a JavaScript expression, so listeners receive an object and not a
  // string.
  return "window.dispatchEvent(new CustomEvent('tallyra:progress', {detail: " + event_text(event) + "}));";
}

std::string progress_stream_chunk(const ProgressEvent& event) { return "data: " + event_text(event) + "\n\n"; }

Result<ShellRequest> parse_shell_request(std::string_view text) {
  auto parsed = parse_json(text);
  if (!parsed) return Error{"invalid bridge message: " + parsed.error()};
  if (!parsed->is_object()) return Error{"invalid bridge message: expected an object"};
  auto op = parsed->find("op");
  if (op == parsed->end() || !op->is_string()) return Error{"invalid bridge message: \"op\" must be a string"};
  // Braces evaluate left to right, so op is copied before the object it lives in is moved.
  return ShellRequest{op->get<std::string>(), std::move(*parsed)};
}

}  // namespace tallyra
