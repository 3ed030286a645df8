/*
 * Checks the command line entry at two levels. invoke() calls run_invoke in the test's own
 * process, with string streams for input, output and errors; run_binary and run_split start the
 * built program, the first through a shell and the second with fork and execv so that standard
 * error can be a pseudo-terminal. All three end in an Outcome of exit code and both texts. The
 * last test formats ProgressEvent values directly, with no process at all.
 */
#include "dispatch/door.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "base/json.h"
#include "base/testing/temp_home.h"

namespace tallyra {
namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome invoke(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  const int code = run_invoke(args, in, out, err);
  return {code, out.str(), err.str()};
}

TEST(Door, ExitCodesAndStreams) {
  const struct {
    std::vector<std::string> args;
    std::string input;
    int code;
    std::string out;
    // Compared exactly when not empty. Empty beside a non-zero code means the full wording is not
    // pinned, just that it contains "not valid JSON"; with code 0 it is not looked at.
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
      if (!c.err.empty())
        EXPECT_EQ(outcome.err, c.err);
      else
        EXPECT_NE(outcome.err.find("not valid JSON"), std::string::npos) << outcome.err;
    }
  }
}

// The binary itself, as a user runs it.
Outcome run_binary(const std::string& arguments) {
  // popen hands over one stream, so errors go to a file that is read afterwards. The text passes
  // through a shell, which is why a caller quotes 'not json' to keep it one argument.
  const std::string command = std::string(TALLYRA_BINARY) + " " + arguments + " 2>/tmp/tallyra_door_err";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // Waits for the shell to end, so the error file is complete before it is opened.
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
  EXPECT_EQ(rows[0].dump(), R"({"name":"JavaScript","extensions":["js","jsx"],"filenames":[],"category":"code",)"
                            R"("color":"#F7DF1E","line_markers":["//"],"block_markers":["/*","*/"]})");

  auto unknown = run_binary("invoke Load_Projects");
  EXPECT_EQ(unknown.code, 1);
  EXPECT_EQ(unknown.err, "command Load_Projects not found\n");

  // Exit code 1 above is a command that failed; 2 is a command line that could not be used.
  EXPECT_EQ(run_binary("invoke get_all_languages 'not json'").code, 2);
  EXPECT_EQ(run_binary("--bogus").code, 2);
}

// The binary with standard output on a pipe and standard error on a
// pseudo-terminal or a pipe; both read to the end.
Outcome run_split(const std::vector<std::string>& args, bool terminal, const std::string& home) {
  int out[2];
  EXPECT_EQ(pipe(out), 0);
  int err_read = -1, err_write = -1;
  if (terminal) {
    EXPECT_EQ(openpty(&err_read, &err_write, nullptr, nullptr, nullptr), 0);
  } else {
    int err[2];
    EXPECT_EQ(pipe(err), 0);
    err_read = err[0];
    err_write = err[1];
  }
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err_write, STDERR_FILENO);
    // The duplicates on descriptors 1 and 2 are enough; the originals are closed so the program
    // holds no spare ends of the pipes.
    close(out[0]);
    close(out[1]);
    close(err_read);
    close(err_write);
    // Set in the child alone, so the test process keeps its own environment.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(TALLYRA_BINARY)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(TALLYRA_BINARY, argv.data());
    // Reached only if execv fails. _exit skips the exit handlers and stream buffers copied from
    // the parent by fork.
    _exit(127);
  }
  // While the parent keeps a write end open, the read end never reports its end and the loop below
  // would run into the poll timeout.
  close(out[1]);
  close(err_write);
  std::string texts[2];
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err_read, POLLIN, 0}};
  int open_fds = 2;
  // Both streams are served together, so the child cannot block on one while the parent waits on
  // the other. Twenty seconds without news on either ends the loop.
  while (open_fds > 0 && poll(fds, 2, 20000) > 0) {
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i].append(buffer, static_cast<size_t>(n));
        continue;
      }
      close(fds[i].fd);  // end of the pipe, or EIO once the terminal's last writer is gone
      // poll ignores negative descriptors, so the slot stays in the array while the other stream
      // goes on.
      fds[i].fd = -1;
      --open_fds;
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return {WEXITSTATUS(status), texts[0], texts[1]};
}

TEST(DoorBinary, ProgressGoesToATerminalOnlyAndNeverChangesTheAnswer) {
  testing::TempDir home;
  for (int i = 0; i < 400; ++i)
    testing::write_file(home.path() / "tree" / ("f" + std::to_string(i) + ".py"), "x = 1\n");
  const std::vector<std::string> args{"invoke", "scan_directory", Json{{"path", home / "tree"}}.dump()};

  const Outcome piped = run_split(args, false, home.path());
  ASSERT_EQ(piped.code, 0) << piped.err;
  EXPECT_EQ(Json::parse(piped.out).size(), 400u);
  EXPECT_EQ(piped.err, "");  // scripts see the same output as ever

  const Outcome shown = run_split(args, true, home.path());
  ASSERT_EQ(shown.code, 0) << shown.err;
  EXPECT_EQ(shown.out, piped.out);
  // One line rewritten in place (carriage return, erase to its end), ending
  // on the whole count and wiped before the answer.
  EXPECT_TRUE(shown.err.starts_with("\r\x1b[Kscan_directory: 0 files")) << shown.err;
  // The full count is followed at once by another erase, so nothing stays on the line.
  EXPECT_NE(shown.err.find("\r\x1b[Kscan_directory: 400 files\r\x1b[K"), std::string::npos) << shown.err;
  EXPECT_TRUE(shown.err.ends_with("\r\x1b[K")) << shown.err;
  EXPECT_EQ(shown.err.find('\n'), std::string::npos) << shown.err;

  // A failing command on a terminal: its message as before.
  const Outcome failed = run_split({"invoke", "scan_directory", "{}"}, true, home.path());
  EXPECT_EQ(failed.code, 1);
  EXPECT_NE(failed.err.find("missing required key path"), std::string::npos) << failed.err;
}

TEST(DoorProgress, LineTexts) {
  const struct {
    // Fields in order: call, phase, done, total, found. A total adds " / 9,083", a found count
    // adds ", 3 repositories found"; 999 and 1,000,000 check digit grouping below and above the
    // point where commas begin.
    ProgressEvent event;
    const char* text;
  } cases[] = {
      {{"", "commits", 2345, 9083, std::nullopt}, "get_commit_activity: 2,345 / 9,083 commits"},
      {{"", "files", 12034, std::nullopt, std::nullopt}, "get_commit_activity: 12,034 files"},
      {{"", "folders", 1204, std::nullopt, 3}, "get_commit_activity: 1,204 folders, 3 repositories found"},
      {{"", "repositories", 3, 20, std::nullopt}, "get_commit_activity: 3 / 20 repositories"},
      {{"", "files", 999, std::nullopt, std::nullopt}, "get_commit_activity: 999 files"},
      {{"", "files", 1000000, std::nullopt, std::nullopt}, "get_commit_activity: 1,000,000 files"},
  };
  for (const auto& c : cases) EXPECT_EQ(progress_text("get_commit_activity", c.event), c.text);
}

}  // namespace
}  // namespace tallyra
