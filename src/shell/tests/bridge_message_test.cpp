/*
 * Checks how JSON text from the page becomes a request: parse_command_request yields a command
 * with its arguments, parse_shell_request an operation with its parameters, and both answer an
 * error when the text does not have the expected shape.
 */
#include "shell/bridge_message.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(BridgeMessage, CommandCalls) {
  const struct {
    const char* text;
    const char* command;  // null: refused
    const char* args;     // compact, in arrival order; or the error
  } cases[] = {
      {R"({"command":"get_project","args":{"id":"x"}})", "get_project", R"({"id":"x"})"},
      {R"({"args":{"z":1,"a":{"y":2,"b":3}},"command":"upsert_project"})", "upsert_project",
       R"({"z":1,"a":{"y":2,"b":3}})"},
      {R"({"command":"load_projects"})", "load_projects", "{}"},
      {R"({"command":"x","args":[1]})", "x", "[1]"},
      {R"({"command":5})", nullptr, R"(invalid bridge message: "command" must be a string)"},
      {R"(["get_all_languages"])", nullptr, "invalid bridge message: expected an object"},
      {R"({"command":"x")", nullptr, "invalid bridge message: "},
  };
  for (const auto& c : cases) {
    auto request = parse_command_request(c.text);
    if (c.command) {
      ASSERT_TRUE(request) << c.text << ": " << request.error();
      EXPECT_EQ(request->command, c.command);
      // The dump keeps arrival order, "z" before "a", so a parser that sorted keys would fail
      // here. Missing arguments count as an empty object.
      EXPECT_EQ(request->args.dump(), c.args);
    } else {
      ASSERT_FALSE(request) << c.text;
      // Only the start is compared, because the row for the unclosed object gives no more than the
      // prefix.
      EXPECT_TRUE(request.error().starts_with(c.args)) << request.error();
    }
  }
}

TEST(BridgeMessage, ShellOperations) {
  auto request = parse_shell_request(R"({"op":"fs.write_text","path":"/h/x","contents":"y"})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->op, "fs.write_text");
  // Parameters sit beside "op" at the top level, not under "args" as for commands.
  EXPECT_EQ(request->params["contents"], "y");
  EXPECT_FALSE(parse_shell_request(R"({"path":"/h/x"})"));
  EXPECT_FALSE(parse_shell_request(R"("fs.read_text")"));
}

}  // namespace
}  // namespace tallyra
