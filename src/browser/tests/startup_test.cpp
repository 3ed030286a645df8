// How the binary starts when it cannot or should not open the window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Run {
  int code;
  std::string output;  // stdout and stderr together
};

Run run_program(const std::string& program, const std::string& environment, const std::string& arguments) {
  const std::string command = "env " + environment + " " + program + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  std::array<char, 4096> buffer{};
  for (size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

Run run(const std::string& environment, const std::string& arguments) {
  return run_program(TALLYRA_BINARY, environment, arguments);
}

TEST(Startup, WithoutADisplayOffersBrowserMode) {
  auto outcome = run("-u DISPLAY -u WAYLAND_DISPLAY", "");
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.output.find("no display"), std::string::npos) << outcome.output;
  EXPECT_NE(outcome.output.find("tallyra serve"), std::string::npos) << outcome.output;
}

// The hosts' libraries load only when their host is about to run: WebKitGTK
// and GTK for the window, libsoup and GIO for browser mode (and for WebKitGTK,
// which uses them). Every command-line run would pay for them.
TEST(Startup, OnlyEachHostLoadsItsLibraries) {
  const struct {
    const char* arguments;
    bool window;
    bool serve;
  } cases[] = {
      {"--version", false, false},
      {"--help", false, false},
      {"invoke get_all_languages", false, false},
      {"scan " TALLYRA_SOURCE_DIR "/src/window --format json", false, false},
      {"", true, true},  // no display: the module is loaded, then the display is asked for
      {"serve --port 0", false, true},
  };
  for (const auto& c : cases) {
    // The server runs until it is stopped.
    const bool serves = std::string(c.arguments).starts_with("serve");
    auto outcome = run_program(serves ? "timeout 3 " TALLYRA_BINARY : TALLYRA_BINARY,
                               "-u DISPLAY -u WAYLAND_DISPLAY LD_DEBUG=libs", c.arguments);
    if (serves) {
      EXPECT_NE(outcome.output.find("Open this address"), std::string::npos) << outcome.output;
    }
    for (const char* library : {"libwebkit2gtk-4.1.so", "libgtk-3.so"}) {
      EXPECT_EQ(outcome.output.find(library) != std::string::npos, c.window) << "'" << c.arguments << "', " << library;
    }
    for (const char* library : {"libsoup-3.0.so", "libgio-2.0.so"}) {
      EXPECT_EQ(outcome.output.find(library) != std::string::npos, c.serve) << "'" << c.arguments << "', " << library;
    }
  }
}

TEST(Startup, AMissingWindowModuleIsReportedAndBrowserModeOffered) {
  // The program alone in a folder, without lib/tallyra/ beside it.
  char folder_template[] = "/tmp/tallyra-alone-XXXXXX";
  ASSERT_NE(mkdtemp(folder_template), nullptr);
  const std::string folder = folder_template;
  ASSERT_EQ(std::system(("cp " TALLYRA_BINARY " " + folder + "/tallyra").c_str()), 0);
  const struct {
    const char* arguments;
    std::vector<const char*> parts;
  } cases[] = {
      {"", {"the window cannot start", "lib/tallyra/modules/window.so", "tallyra serve"}},
      {"serve --port 0", {"browser mode cannot start", "lib/tallyra/modules/serve.so"}},
  };
  std::vector<struct Run> outcomes;  // the struct, not the test's own Run()
  for (const auto& c : cases)
    outcomes.push_back(run_program(folder + "/tallyra", "-u DISPLAY -u WAYLAND_DISPLAY", c.arguments));
  EXPECT_EQ(std::system(("rm -rf " + folder).c_str()), 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(outcomes[i].code, 1) << cases[i].arguments;
    for (const char* part : cases[i].parts)
      EXPECT_NE(outcomes[i].output.find(part), std::string::npos) << outcomes[i].output;
  }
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
