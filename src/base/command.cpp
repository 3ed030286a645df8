/*
 * Reads a command's arguments out of its JSON object and turns failures into messages that name
 * the command and key. The readers share one path: find_arg locates the key, the reader checks the
 * type, and invalid_args words the refusal. The unless_cancelled pair works at the other end of a
 * call, replacing a computed answer with an error if a stop was requested.
 */
#include "base/command.h"

namespace tallyra {
namespace {

// The pointer leads into call.args and is valid only as long as they are. Arguments that are not
// an object count as a missing key.
Result<const Json*> find_arg(const CallContext& call, std::string_view key) {
  if (call.args.is_object()) {
    auto it = call.args.find(key);
    if (it != call.args.end()) return &*it;
  }
  return invalid_args(call.command, key,
                      "command " + std::string(call.command) + " missing required key " + std::string(key));
}

}  // namespace

std::string type_mismatch(const Json& value, std::string_view expected) {
  std::string found = value.type_name();
  // Null is left out because its type name already says it all. The replace handler keeps a string
  // with broken UTF-8 from throwing while the error is being built.
  if (value.is_primitive() && !value.is_null())
    found += " `" + value.dump(-1, ' ', false, Json::error_handler_t::replace) + "`";
  return "invalid type: " + found + ", expected " + std::string(expected);
}

Answer unless_cancelled(const CallContext& call, Json value) {
  if (is_cancelled(call.progress)) return Error{kCancelled};
  return value;
}

TextAnswer unless_cancelled_text(const CallContext& call, std::string text) {
  if (is_cancelled(call.progress)) return Error{kCancelled};
  return text;
}

Error invalid_args(std::string_view command, std::string_view key, std::string_view reason) {
  return Error{"invalid args `" + std::string(key) + "` for command `" + std::string(command) +
               "`: " + std::string(reason)};
}

Result<std::string> string_arg(const CallContext& call, std::string_view key) {
  auto found = find_arg(call, key);
  TALLYRA_RETURN_IF_ERROR(found);
  const Json& value = **found;
  if (!value.is_string()) return invalid_args(call.command, key, type_mismatch(value, "a string"));
  return value.get<std::string>();
}

Result<Json> value_arg(const CallContext& call, std::string_view key) {
  auto found = find_arg(call, key);
  TALLYRA_RETURN_IF_ERROR(found);
  // Only an absent key fails; a JSON null is returned as a value.
  return **found;
}

Result<Json> array_arg(const CallContext& call, std::string_view key) {
  auto found = find_arg(call, key);
  TALLYRA_RETURN_IF_ERROR(found);
  const Json& value = **found;
  if (!value.is_array()) return invalid_args(call.command, key, type_mismatch(value, "a sequence"));
  return value;
}

}  // namespace tallyra
