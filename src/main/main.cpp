// Entry point: the command-line door, help and version; otherwise the window.
#include <iostream>
#include <string>
#include <vector>

#include "main/door.h"
#include "main/identity.h"

namespace {

// Printed to standard output for --help, and to standard error after an unknown argument.
constexpr const char* kUsage =
    "Usage:\n"
    "  tallyra                             start the window\n"
    "  tallyra invoke COMMAND [ARGS_JSON | -]\n"
    "                                      run one command and print its JSON answer;\n"
    "                                      '-' reads the argument object from standard input\n"
    "  tallyra --help                      show this help\n"
    "  tallyra --version                   show the version\n";

}  // namespace

// Only the first argument is examined, so "--version invoke" prints the version and returns 0. The
// vector leaves out the program's own name.
int main(int argc, char** argv) {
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
      // The word "invoke" is dropped, so the command name comes first in what run_invoke receives,
      // and its return value is the exit code.
      return tallyra::run_invoke({args.begin() + 1, args.end()}, std::cin, std::cout, std::cerr);
    }
  }
  // Until the window exists, the default action lists the catalog.
  if (args.empty()) return tallyra::run_invoke({"get_all_languages"}, std::cin, std::cout, std::cerr);
  // Reached only with at least one argument, since the empty case has returned above; args[0]
  // therefore exists.
  std::cerr << "tallyra: unknown argument '" << args[0] << "'\n" << kUsage;
  return 2;
}
