// The JSON reader behind the command door and the bridge, on any bytes:
//  - a text the reader accepts nests at most 128 levels and survives being
//    written and read again unchanged, key order included;
//  - a bridge message either parses to its command or shell request or gives
//    the bridge's message, and every argument reader answers a value or the
//    layer's invalid-args message for its key and command;
//  - the command-line door answers exit 2 exactly for arguments that are not a
//    JSON object, and otherwise runs the call (store reads in a scratch
//    store only, so no input reaches the user's files or the whole disk).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/command.h"
#include "base/json.h"
#include "base/testing/fuzz_check.h"
#include "base/testing/scratch_home.h"
#include "dispatch/door.h"
#include "shell/base64.h"
#include "shell/bridge_message.h"
#include "store/scan_settings.h"

namespace {

using namespace tallyra;

int depth_of(const Json& value) {
  // Iterative: the reader's own limit is what is being checked.
  int deepest = 0;
  std::vector<std::pair<const Json*, int>> stack{{&value, 1}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (!node->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const Json& child : *node) stack.emplace_back(&child, depth + 1);
  }
  return deepest;
}

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

void check_arguments(const Json& args) {
  struct Reader {
    const char* key;
    int kind;  // 0 string, 1 any value, 2 array
  };
  for (const char* command : {"scan_directory", "get_project", "upsert_project", "set_projects_order",
                              "save_home_hq_cache", "update_scan_settings"}) {
    const CallContext call{command, args};
    for (const Reader reader : {Reader{"path", 0}, Reader{"id", 0}, Reader{"cacheKey", 0}, Reader{"project", 1},
                                Reader{"payload", 1}, Reader{"projects", 2}, Reader{"settings", 1}}) {
      Result<Json> read = reader.kind == 1   ? value_arg(call, reader.key)
                          : reader.kind == 2 ? array_arg(call, reader.key)
                                             : Result<Json>(Error{""});
      if (reader.kind == 0) {
        auto text = string_arg(call, reader.key);
        read = text ? Result<Json>(Json(*text)) : Result<Json>(Error{text.error()});
      }
      const std::string prefix = "invalid args `" + std::string(reader.key) + "` for command `" + command + "`: ";
      if (!read) {
        FUZZ_CHECK(starts_with(read.error(), prefix));
        continue;
      }
      if (std::string_view(reader.key) == "settings") {
        if (auto settings = scan_settings_from_json(*read)) {
          FUZZ_CHECK(scan_settings_from_json(scan_settings_to_json(*settings)).value() == *settings);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The door's store commands read from here, never from the user's store.
  use_scratch_home();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  auto parsed = parse_json(text);
  if (parsed) {
    FUZZ_CHECK(depth_of(*parsed) <= kMaxJsonDepth);
    auto written = to_compact_json(*parsed);
    FUZZ_CHECK(written.ok());
    auto again = parse_json(*written);
    FUZZ_CHECK(again.ok() && *again == *parsed && again->dump() == *written);
  } else {
    FUZZ_CHECK(!parsed.error().empty());
  }

  auto command = parse_command_request(text);
  FUZZ_CHECK(command.ok() || starts_with(command.error(), "invalid bridge message: "));
  if (command) {
    FUZZ_CHECK(parsed.ok());
    check_arguments(command->args);
  }
  auto shell = parse_shell_request(text);
  FUZZ_CHECK(shell.ok() || starts_with(shell.error(), "invalid bridge message: "));
  if (shell) {
    if (auto encoded = shell->params.find("base64"); encoded != shell->params.end() && encoded->is_string()) {
      // Unused low bits of the last character may be anything, so only the
      // bytes must survive a round trip.
      if (auto bytes = base64_decode(encoded->get<std::string>())) {
        const std::string again = base64_encode(*bytes);
        FUZZ_CHECK(again.size() == encoded->get<std::string>().size());
        FUZZ_CHECK(base64_decode(again).value() == *bytes);
      }
    }
  }

  // The door, with the arguments on its command line and on its standard
  // input: exit 2 exactly for arguments that are not a JSON object.
  const bool object = parsed && parsed->is_object();
  std::istringstream in{std::string(text)};
  std::ostringstream out, err, out2, err2;
  const int from_line = run_invoke({"get_project", std::string(text)}, in, out, err);
  FUZZ_CHECK((from_line == 2) == !object);
  if (from_line == 0) FUZZ_CHECK(parse_json(out.str()).ok());
  const int from_input = run_invoke({"no_such_command", "-"}, in, out2, err2);
  FUZZ_CHECK(from_input == (object ? 1 : 2));
  if (object) FUZZ_CHECK(err2.str() == "command no_such_command not found\n");
  return 0;
}
