/*
 * Tests the command-line door at two levels. Most cases call run_invoke with string streams, which
 * shows exactly what went to each stream; the rest start the built program through a shell and
 * read its output and exit status. Both levels return the same Outcome.
 */
#include "main/door.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "main/json.h"

namespace tallyra {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome invoke(std::vector<std::string> args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = run_invoke(args, in, out, err);
  return {code, out.str(), err.str()};
}

// An unknown command gives 1, because its name is looked up only after the arguments have passed;
// unusable arguments give 2. Blanks around the object, as in " {} ", are accepted.
TEST(Door, ExitCodesAndStreams) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string out;
    std::string err;
  } cases[] = {
      {{"Load_Projects"}, "", 1, "", "command Load_Projects not found\n"},
      {{"get_all_languages", "{\"x\": 1}"}, "", 0, "", ""},
      {{"get_all_languages", "-"}, " {} ", 0, "", ""},
      {{"get_all_languages", "[1]"}, "", 2, "", "tallyra: the arguments must be a JSON object, not array\n"},
      {{"get_all_languages", "-"}, "{", 2, "", ""},
      {{}, "", 2, "", "usage: tallyra invoke COMMAND [ARGS_JSON | -]\n"},
  };
  for (const auto& c : cases) {
    auto outcome = invoke(c.args, c.input);
    EXPECT_EQ(outcome.code, c.code) << outcome.err;
    if (c.code == 0) {
      ASSERT_EQ(outcome.out.back(), '\n');
      EXPECT_EQ(Json::parse(outcome.out).size(), 53u);
    } else {
      EXPECT_EQ(outcome.out, "");
      // An empty `err` in a failing case stands for a parse error: the parser's own words follow,
      // so only the fixed part is looked for.
      if (!c.err.empty()) EXPECT_EQ(outcome.err, c.err);
      else EXPECT_NE(outcome.err.find("not valid JSON"), std::string::npos) << outcome.err;
    }
  }
}

// The binary itself, as a user runs it.
Outcome run_binary(const std::string& arguments) {
  // The shell splits the arguments, which is why a JSON text with blanks needs quotes. popen
  // captures standard output alone, so standard error goes through a file.
  const std::string command = std::string(TALLYRA_BINARY) + " " + arguments + " 2>/tmp/tallyra_door_err";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose waits for the program to end, so the error file is complete before it is read.
  const int status = pclose(pipe);
  std::string err;
  if (FILE* f = fopen("/tmp/tallyra_door_err", "r")) {
    while (size_t n = fread(buffer, 1, sizeof buffer, f)) err.append(buffer, n);
    fclose(f);
  }
  return {WEXITSTATUS(status), out, err};
}

TEST(DoorBinary, VersionHelpAndInvoke) {
  EXPECT_EQ(run_binary("--version").out, "Tallyra 1.0.0\n");
  auto help = run_binary("--help");
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("invoke COMMAND"), std::string::npos);

  auto languages = run_binary("invoke get_all_languages");
  ASSERT_EQ(languages.code, 0);
  auto rows = Json::parse(languages.out);
  ASSERT_EQ(rows.size(), 53u);
  // dump() keeps the order of the keys, so this checks the field order as well as the first row.
  EXPECT_EQ(rows[0].dump(),
            R"({"name":"JavaScript","extensions":["js","jsx"],"filenames":[],"category":"code",)"
            R"("color":"#F7DF1E","line_markers":["//"],"block_markers":["/*","*/"]})");

  auto unknown = run_binary("invoke Load_Projects");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.err, "command Load_Projects not found\n");

  EXPECT_EQ(run_binary("invoke get_all_languages 'not json'").code, 2);
  EXPECT_EQ(run_binary("--bogus").code, 2);
}

}  // namespace
}  // namespace tallyra
