// Entry point: the window by default, browser mode, the command-line door,
// the terminal's line count, help and version.
#include <signal.h>
#include <unistd.h>

#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "base/identity.h"
#include "dispatch/door.h"
#include "dispatch/scan_cli.h"
#include "module_loader.h"

namespace {

// Goes to standard output for --help, and to standard error after the message for a usage error.
// The default port in the text is not taken from kDefaultServePort, so a new value has to be
// written here as well.
constexpr const char* kUsage =
    "Usage:\n"
    "  tallyra                             start the window\n"
    "  tallyra serve [--port N]            serve the app to a browser on this machine\n"
    "                                      (127.0.0.1 only; default port 1421, 0 picks a free one)\n"
    "  tallyra invoke COMMAND [ARGS_JSON | -]\n"
    "                                      run one command and print its JSON answer;\n"
    "                                      '-' reads the argument object from standard input\n"
    "  tallyra scan [PATH] [OPTIONS]       count a folder's lines per language in the terminal\n"
    "                                      (tallyra scan --help for its options)\n"
    "  tallyra --help                      show this help\n"
    "  tallyra --version                   show the version\n";

constexpr const char* kNoDisplay =
    "tallyra: running the application failed: no display found, so the window cannot open.\n"
    "Run it in a browser instead:  tallyra serve [--port N]\n";

// Returns the exit code for unusable arguments, 2, so callers can pass it straight on; a module
// that cannot be loaded gives 1 instead.
int usage_error(const std::string& message) {
  std::cerr << "tallyra: " << message << "\n" << kUsage;
  return 2;
}

// Takes the arguments after the word "serve". A repeated --port is accepted and the last one
// counts; the server's return value becomes the exit code.
int serve(const std::vector<std::string>& args) {
  uint16_t port = tallyra::kDefaultServePort;
  for (size_t i = 0; i < args.size(); ++i) {
    // Also refuses a --port in last place, which keeps args[++i] below inside the vector.
    if (args[i] != "--port" || i + 1 == args.size()) return usage_error("unknown argument '" + args[i] + "'");
    const std::string& text = args[++i];
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), port);
    // An empty text or a value too large for uint16_t, such as 65536, sets ec. "80x" converts to
    // 80 but leaves `end` before the "x", which the second test catches.
    if (ec != std::errc() || end != text.data() + text.size()) return usage_error("not a port number: '" + text + "'");
  }
  auto run_server = tallyra::load_serve_module();
  if (!run_server) {
    std::cerr << "tallyra: browser mode cannot start: " << run_server.error() << "\n";
    return 1;
  }
  return (*run_server)(port, &std::cout, &std::cerr);
}

}  // namespace

// Only the first argument selects a mode, and that mode gets the rest without it. With no mode
// word, control falls through to the window, whose module is loaded only then.
int main(int argc, char** argv) {
  // A write past the file-size limit (ulimit -f) must fail with EFBIG, which
  // the store answers as its write error after removing its temporary file,
  // rather than kill the program in the middle of a save.
  signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    if (args[0] == "--help" || args[0] == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (args[0] == "--version" || args[0] == "-V") {
      std::cout << tallyra::kProductName << " " << tallyra::kVersion << "\n";
      return 0;
    }
    if (args[0] == "invoke") {
      return tallyra::run_invoke({args.begin() + 1, args.end()}, std::cin, std::cout, std::cerr,
                                 isatty(STDERR_FILENO) == 1);
    }
    if (args[0] == "serve") return serve({args.begin() + 1, args.end()});
    if (args[0] == "scan") {
      return tallyra::run_scan({args.begin() + 1, args.end()}, std::cout, std::cerr,
                               {.out = isatty(STDOUT_FILENO) == 1, .err = isatty(STDERR_FILENO) == 1});
    }
  }

  // `--automation` lets WebKitWebDriver drive the window (end-to-end tests).
  tallyra::WindowOptions options;
  // Every argument is checked before the module is loaded, so a mistyped one ends with code 2 and
  // no window.
  for (const auto& arg : args) {
    if (arg == "--automation")
      options.automation = true;
    else
      return usage_error("unknown argument '" + arg + "'");
  }
  auto open_window = tallyra::load_window_module();
  if (!open_window) {
    std::cerr << "tallyra: the window cannot start: " << open_window.error() << "\n"
              << "Run it in a browser instead:  tallyra serve [--port N]\n";
    return 1;
  }
  const int code = (*open_window)(&argc, &argv, &options);
  // This value is a signal from the module, not an exit code: it is turned into the hint about
  // browser mode and 1.
  if (code == tallyra::kWindowNoDisplay) {
    std::cerr << kNoDisplay;
    return 1;
  }
  return code;
}
