#pragma once
// The command-line door: `tallyra invoke COMMAND [ARGS_JSON | -]` runs one
// command through the same table and runtime as the window.
#include <iosfwd>
#include <string>
#include <vector>

namespace tallyra {

// Exit codes: 0 answered (JSON on `out`), 1 the command failed (message on
// `err`), 2 unusable arguments (message on `err`).
int run_invoke(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err);

}  // namespace tallyra
