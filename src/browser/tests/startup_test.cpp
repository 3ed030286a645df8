// How the binary starts when it cannot or should not open the window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Run {
  int code;
  std::string output;  // stdout and stderr together
};

Run run(const std::string& environment, const std::string& arguments) {
  const std::string command = "env " + environment + " " TALLYRA_BINARY " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

TEST(Startup, WithoutADisplayOffersBrowserMode) {
  auto outcome = run("-u DISPLAY -u WAYLAND_DISPLAY", "");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.output.find("no display"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find("tallyra serve"), std::string::npos) << outcome.output;
}

TEST(Startup, UnusableArgumentsAreRefused) {
  const struct {
    const char* arguments;
    const char* message;
  } cases[] = {
      {"--frobnicate", "unknown argument '--frobnicate'"},   {"serve --port", "unknown argument '--port'"},
      {"serve --port 70000", "not a port number: '70000'"},  {"serve --port 12x", "not a port number: '12x'"},
      {"serve --host 0.0.0.0", "unknown argument '--host'"},
  };
  for (const auto& c : cases) {
    auto outcome = run("-u DISPLAY -u WAYLAND_DISPLAY", c.arguments);
    EXPECT_EQ(outcome.code, 2) << c.arguments;
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
  }
}

TEST(Startup, HelpNamesEveryMode) {
  auto outcome = run("", "--help");
  EXPECT_EQ(outcome.code, 0);
  for (const char* mode : {"tallyra serve [--port N]", "tallyra invoke COMMAND", "--version"})
    EXPECT_NE(outcome.output.find(mode), std::string::npos) << mode;
}

}  // namespace
