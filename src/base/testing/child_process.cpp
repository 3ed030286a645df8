/*
 * Forks and executes a program with its standard streams redirected to files and optional resource
 * limits applied in the child alone, while the parent blocks until it ends. A second function
 * reads back a file such a run has written.
 */
#include "base/testing/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace tallyra::testing {

int run_child(const std::vector<std::string>& argv, const ChildOptions& options) {
  // Built before the fork, because allocating memory in the child would not be async-signal-safe.
  // The pointers borrow from `argv`.
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open(options.stdin_path.c_str(), O_RDONLY);
    const int out = open(options.stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(options.stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A child that cannot open its files or execute the program exits with 127, so the caller gets
    // that status and not -1.
    if (in < 0 || out < 0 || err < 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.ignore_file_size_signal) signal(SIGXFSZ, SIG_IGN);
    if (options.max_file_size) {
      rlimit limit{*options.max_file_size, *options.max_file_size};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (options.max_address_space) {
      rlimit limit{*options.max_address_space, *options.max_address_space};
      setrlimit(RLIMIT_AS, &limit);
    }
    if (options.max_cpu_seconds) {
      // The hard limit is one second above the soft one: with 2, SIGXCPU comes after 2 seconds of
      // CPU time and SIGKILL after 3.
      rlimit limit{*options.max_cpu_seconds, *options.max_cpu_seconds + 1};
      setrlimit(RLIMIT_CPU, &limit);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace tallyra::testing
