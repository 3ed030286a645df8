#pragma once
// The command-line door: `tallyra invoke COMMAND [ARGS_JSON | -]` runs one
// command through the same table and runtime as the window.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "base/progress.h"

namespace tallyra {

// Exit codes: 0 answered (JSON on `out`), 1 the command failed (message on
// `err`), 2 unusable arguments (message on `err`). With `err_is_terminal`, a
// long command's progress is shown on `err` as one line rewritten in place
// and wiped before the answer; otherwise `err` gets nothing but the errors,
// so scripts see the same output either way.
int run_invoke(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err,
               bool err_is_terminal = false);

// Carriage return, then erase to the end of the line: how the progress line
// is rewritten in place and wiped.
inline constexpr const char* kWipeLine = "\r\x1b[K";

// Digits grouped by thousands: "1,234,567".
std::string grouped(std::uint64_t number);

// The progress line's text: "get_commit_activity: 2,345 / 9,083 commits".
std::string progress_text(std::string_view command, const ProgressEvent& event);

}  // namespace tallyra
