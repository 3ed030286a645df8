#pragma once
// Runs a program as a child process with files for its standard streams.
#include <optional>
#include <string>
#include <vector>

namespace tallyra::testing {

struct ChildOptions {
  std::string stdin_path = "/dev/null";
  std::string stdout_path = "/dev/null";
  std::string stderr_path = "/dev/null";
  std::optional<unsigned long> max_file_size = std::nullopt;      // RLIMIT_FSIZE in bytes
  bool ignore_file_size_signal = false;                           // SIGXFSZ ignored: writes fail with EFBIG instead
  std::optional<unsigned long> max_address_space = std::nullopt;  // RLIMIT_AS in bytes
  std::optional<unsigned long> max_cpu_seconds = std::nullopt;    // RLIMIT_CPU: SIGXCPU, then SIGKILL
};

// Starts `argv` (argv[0] is the program path), waits for it and answers the
// raw wait status, or -1 when it could not be started.
int run_child(const std::vector<std::string>& argv, const ChildOptions& options = {});

// Reads a whole file; "" when it cannot be read.
std::string file_text(const std::string& path);

}  // namespace tallyra::testing
