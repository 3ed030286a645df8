// `tallyra scan` as a user runs it: the real binary on a real folder, with
// the store in a temporary configuration folder.
#include "dispatch/scan_cli.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/testing/temp_home.h"

namespace tallyra {
namespace {

using testing::read_file;
using testing::write_file;

struct ProgramRun {
  int code = -1;
  std::string out;
  std::string err;
};

// Where one run takes place and where its output goes. By default both streams go to files in the
// temporary home; in run(), out_terminal takes precedence over out_file.
struct Where {
  std::string cwd;            // empty: the test's own
  bool out_terminal = false;  // standard output on a pseudo-terminal
  bool err_terminal = false;  // standard error on a pseudo-terminal
  // Without out_terminal, run() then leaves ProgramRun::out empty, so the caller reads the file
  // itself.
  std::string out_file;       // standard output into this file instead
};

Where in_folder(std::string cwd) {
  Where where;
  where.cwd = std::move(cwd);
  return where;
}

Where into_file(std::string path) {
  Where where;
  where.out_file = std::move(path);
  return where;
}

Where on_terminals(bool out, bool err) {
  Where where;
  where.out_terminal = out;
  where.err_terminal = err;
  return where;
}

// Reads to the end and closes fd, which the caller must not use again. On Linux, reading the
// master side after the last writer has closed gives EIO, so a negative result ends the loop just
// as 0 does.
std::string drain(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);  // end of file, or EIO once the terminal's writer is gone
  return text;
}

// Gives each test a temporary home holding a small source tree with known counts, and run() to
// start the program on it. GoogleTest builds a new fixture object, and so a new home_, for each
// test; HOME and XDG_CONFIG_HOME point into it, so saved settings stay with the test that made
// them.
class ScanCli : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    // A NO_COLOR inherited from the caller's shell would make the colour test fail.
    unsetenv("NO_COLOR");
    // Four lines: 1 comment, 1 blank, 2 code. With main.c below (5 lines: 1 comment, 1 blank, 3
    // code) and util.c (1 line of code) the tree adds up to 10 lines, 2 comments, 2 blanks and 6
    // code, the figures the table cases expect.
    write_file(tree() + "/a.py", "# a comment\n\nx = 1\ny = 2\n");
    write_file(tree() + "/src/main.c", "/* entry */\nint main() {\n  return 0;\n}\n\n");
    write_file(tree() + "/src/util.c", "int one() { return 1; }\n");
    write_file(tree() + "/README", "not counted\n");
    // Left out through the .ignore file below; with --no-ignore it becomes the third C file and
    // the fourth in all.
    write_file(tree() + "/ignored.c", "int ignored;\n");
    write_file(tree() + "/.ignore", "ignored.c\n");
  }

  std::string tree() const { return home_ / "tree"; }

  // The binary with `args`; output through files (or pseudo-terminals), read
  // once it has ended.
  ProgramRun run(const std::vector<std::string>& args, const Where& where = {}) {
    const std::string out_path = where.out_file.empty() ? home_ / "stdout" : where.out_file;
    const std::string err_path = home_ / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int out_master = -1, out_slave = -1, err_master = -1, err_slave = -1;
    if (where.out_terminal) {
      EXPECT_EQ(openpty(&out_master, &out_slave, nullptr, nullptr, nullptr), 0);
      posix_spawn_file_actions_adddup2(&actions, out_slave, STDOUT_FILENO);
    } else {
      // O_TRUNC drops what an earlier run in the same test left in the file.
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    if (where.err_terminal) {
      EXPECT_EQ(openpty(&err_master, &err_slave, nullptr, nullptr, nullptr), 0);
      posix_spawn_file_actions_adddup2(&actions, err_slave, STDERR_FILENO);
    } else {
      posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    }
    // File actions run in the child in the order they were added, so the files above are opened
    // before the folder changes, and the test's own working folder stays as it is.
    if (!where.cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, where.cwd.c_str());
    std::vector<char*> argv{const_cast<char*>(TALLYRA_BINARY)};
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Passing environ hands on the HOME, XDG_CONFIG_HOME and NO_COLOR values set in this process.
    EXPECT_EQ(posix_spawn(&pid, TALLYRA_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copies must go, or drain() would wait forever for a terminal that still has a
    // writer.
    if (out_slave >= 0) close(out_slave);
    if (err_slave >= 0) close(err_slave);
    // A terminal holds little: read it while the program writes.
    ProgramRun result;
    if (out_master >= 0) result.out = drain(out_master);
    if (err_master >= 0) result.err = drain(err_master);
    int status = 0;
    waitpid(pid, &status, 0);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (out_master < 0 && where.out_file.empty()) result.out = read_file(out_path);
    if (err_master < 0) result.err = read_file(err_path);
    return result;
  }

  // The raw text that invoke prints for a folder, used as the reference for the scan formats. It
  // runs under the same home, so saved scan settings apply to it too.
  std::string invoke_scan(const std::string& path) {
    const ProgramRun answer = run({"invoke", "scan_directory", Json{{"path", path}}.dump()});
    EXPECT_EQ(answer.code, 0) << answer.err;
    return answer.out;
  }

  testing::TempDir home_;
};

TEST_F(ScanCli, ArgumentCases) {
  const std::string t = tree();
  // Table rows are matched with their exact spacing, so a change in column widths shows up here as
  // well as a wrong count.
  const struct {
    std::vector<std::string> args;
    std::string cwd;
    int code;
    std::vector<std::string> out_has;  // each somewhere in standard output
    std::vector<std::string> out_lacks;
    std::string err;  // exact, or a prefix when it ends in "..."
  } cases[] = {
      {{"scan", t},
       "",
       0,
       {"Language  Files  Blank  Comment  Code  Total\n", "\nC             2      1        1     4      6\n",
        "\nPython        1      1        1     2      4\n", "\nTotal         3      2        2     6     10\n"},
       {"README", "ignored"},
       ""},
      // PATH defaults to the current folder; the rows are the same.
      {{"scan"}, t, 0, {"\nTotal         3      2        2     6     10\n"}, {}, ""},
      {{"scan", t, "--format", "json"}, "", 0, {"[{\"language\":"}, {"Total"}, ""},
      {{"scan", "--format=csv", t},
       "",
       0,
       {"file,language,blank,comment,code,total\n", "/src/util.c,C,0,0,1,1\n"},
       {},
       ""},
      {{"scan", t, "--format", "markdown"}, "", 0, {"| Language | Files |", "| **Total** | **3** |"}, {}, ""},
      {{"scan", t, "--by-file"}, "", 0, {"File ", "/src/main.c  C ", "Total ", "3 files"}, {"Files"}, ""},
      {{"scan", t, "--sort", "name"}, "", 0, {"\nC   ", "\nPython  "}, {}, ""},
      {{"scan", t, "--exclude", "*.py", "--exclude=util.c"},
       "",
       0,
       {"\nC             1      1        1     3      5\n", "\nTotal         1 "},
       {"Python"},
       ""},
      {{"scan", t, "--no-ignore"}, "", 0, {"\nC             3 ", "\nTotal         4 "}, {}, ""},
      // A file is scanned on its own, as the scan command does.
      {{"scan", t + "/a.py"},
       "",
       0,
       {"\nPython        1      1        1     2      4\n", "\nTotal         1 "},
       {"\nC "},
       ""},
      {{"scan", "--", "--by-file"}, t, 1, {}, {}, "tallyra scan: cannot scan --by-file: No such file or directory\n"},
      {{"scan", t + "/\xff"}, "", 1, {}, {}, "tallyra scan: cannot scan a path that is not UTF-8 text\n"},
      {{"scan", t + "/missing"},
       "",
       1,
       {},
       {},
       "tallyra scan: cannot scan " + t + "/missing: No such file or directory\n"},
      {{"scan", t, "--format", "xml"},
       "",
       2,
       {},
       {},
       "tallyra scan: unknown format 'xml' (table, json, csv or markdown) (see tallyra scan --help)\n"},
      {{"scan", t, "--sort=size"},
       "",
       2,
       {},
       {},
       "tallyra scan: unknown sort 'size' (code, files, lines or name) (see tallyra scan --help)\n"},
      {{"scan", t, t}, "", 2, {}, {}, "tallyra scan: one path only, but got ..."},
      {{"scan", "--bogus"}, "", 2, {}, {}, "tallyra scan: unknown option '--bogus' (see tallyra scan --help)\n"},
      {{"scan", t, "--exclude"}, "", 2, {}, {}, "tallyra scan: --exclude needs a value (see tallyra scan --help)\n"},
      {{"scan", t, "--by-file=yes"},
       "",
       2,
       {},
       {},
       "tallyra scan: --by-file takes no value (see tallyra scan --help)\n"},
      {{"scan", "--help"}, "", 0, {"Usage: tallyra scan [PATH] [OPTIONS]\n", "--no-ignore"}, {}, ""},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const auto& arg : c.args) shown += arg + " ";
    const ProgramRun result = run(c.args, in_folder(c.cwd));
    EXPECT_EQ(result.code, c.code) << shown << "\n" << result.err;
    for (const auto& part : c.out_has)
      EXPECT_NE(result.out.find(part), std::string::npos) << shown << "\n" << result.out;
    for (const auto& part : c.out_lacks)
      EXPECT_EQ(result.out.find(part), std::string::npos) << shown << "\n" << result.out;
    if (c.err.ends_with("...")) {
      EXPECT_TRUE(result.err.starts_with(c.err.substr(0, c.err.size() - 3))) << shown << "\n" << result.err;
    } else {
      EXPECT_EQ(result.err, c.err) << shown;
    }
    // A failed run must leave standard output empty; its message goes to standard error alone.
    if (c.code != 0) {
      EXPECT_EQ(result.out, "") << shown;
      // Errors are one line.
      EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << shown << result.err;
    }
  }
}

TEST_F(ScanCli, JsonIsTheCommandsAnswer) {
  const std::string answer = invoke_scan(tree());
  ASSERT_EQ(Json::parse(answer).size(), 3u);
  // The options for rows must not touch JSON: plain, and with --by-file --sort name, the output is
  // byte for byte the invoke answer.
  for (const auto& extra : std::vector<std::vector<std::string>>{{}, {"--by-file", "--sort", "name"}}) {
    std::vector<std::string> args{"scan", tree(), "--format", "json"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramRun scanned = run(args);
    EXPECT_EQ(scanned.code, 0) << scanned.err;
    EXPECT_EQ(scanned.out, answer);
  }
  // Saved exclusions apply to both.
  ASSERT_EQ(run({"invoke", "update_scan_settings", R"({"settings": {"excluded_expressions": ["src"]}})"}).code, 0);
  const std::string narrowed = invoke_scan(tree());
  // Excluding src leaves a.py alone, since README is not counted and ignored.c is ignored.
  EXPECT_EQ(Json::parse(narrowed).size(), 1u);
  EXPECT_EQ(run({"scan", tree(), "--format", "json"}).out, narrowed);
}

TEST_F(ScanCli, CsvReadsBackWithAStandardReader) {
  // A comma, quotes and a line break in one name force the writer to quote the field and double
  // the quotes inside it.
  write_file(tree() + "/odd, \"quoted\"\nname.py", "# one\nx = 1\n");
  const std::string csv_path = home_ / "files.csv";
  ASSERT_EQ(run({"scan", tree(), "--format", "csv"}, into_file(csv_path)).code, 0);
  // newline='' keeps the line break inside the quoted name as it was written. The script uses only
  // single quotes, because the shell command wraps it in double ones.
  const std::string reader =
      "import csv, json, sys; print(json.dumps(list(csv.DictReader(open(sys.argv[1], newline='')))))";
  const std::string command = "python3 -c \"" + reader + "\" '" + csv_path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ASSERT_EQ(pclose(pipe), 0) << text;

  const Json rows = Json::parse(text);
  const Json records = Json::parse(invoke_scan(tree()));
  ASSERT_EQ(rows.size(), records.size());
  for (const Json& record : records) {
    // Looked up by path, so the test does not depend on both outputs having the same order.
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return r["file"] == record["path"]; });
    ASSERT_NE(row, rows.end()) << record;
    EXPECT_EQ((*row)["language"], record["language"]);
    const auto number = [&](const char* key) { return std::stoull((*row)[key].get<std::string>()); };
    EXPECT_EQ(number("total"), record["lines"]);
    EXPECT_EQ(number("comment"), record["comments"]);
    EXPECT_EQ(number("blank"), record["blank"]);
    // For the oddly named file: 2 lines - 1 comment - 0 blank = 1 line of code.
    EXPECT_EQ(number("code"), record["lines"].get<std::uint64_t>() - record["comments"].get<std::uint64_t>() -
                                  record["blank"].get<std::uint64_t>());
  }
}

// The figures of the table's last row, digits ungrouped.
std::vector<std::uint64_t> total_row(const std::string& table) {
  // The line break in the pattern skips the "Total" column heading, which does not start a line; +
  // 1 steps over it. Without a total row, npos + 1 wraps to 0 and the first line is read instead.
  const std::size_t start = table.rfind("\nTotal") + 1;
  std::string line = table.substr(start, table.find('\n', start) - start);
  // Grouping commas go first, so 1,510 reads as one number, not as 1 and 510.
  std::erase(line, ',');
  std::vector<std::uint64_t> numbers;
  std::size_t at = 0;
  // Jumps from digit run to digit run, so words such as "files" in the per-file total are passed
  // over.
  while ((at = line.find_first_of("0123456789", at)) != std::string::npos) {
    std::size_t used = 0;
    numbers.push_back(std::stoull(line.substr(at), &used));
    at += used;
  }
  return numbers;
}

TEST_F(ScanCli, TableTotalsAreTheAnswersSums) {
  // Enough lines for grouped digits.
  std::string big;
  // 500 comments, 500 blanks and 500 code lines; with the tree's own counts the totals are 4
  // files, 502 blank, 502 comment, 506 code and 1510 lines.
  for (int i = 0; i < 1500; ++i) big += i % 3 == 0 ? "// note\n" : i % 3 == 1 ? "\n" : "int x;\n";
  write_file(tree() + "/big.cpp", big);
  const Json records = Json::parse(invoke_scan(tree()));
  std::uint64_t lines = 0, comments = 0, blank = 0;
  for (const Json& record : records) {
    lines += record["lines"].get<std::uint64_t>();
    comments += record["comments"].get<std::uint64_t>();
    blank += record["blank"].get<std::uint64_t>();
  }
  const std::uint64_t files = records.size();
  for (const auto& extra : std::vector<std::string>{"--sort=code", "--by-file"}) {
    const ProgramRun table = run({"scan", tree(), extra});
    ASSERT_EQ(table.code, 0) << table.err;
    EXPECT_NE(table.out.find("1,510"), std::string::npos) << table.out;
    EXPECT_EQ(total_row(table.out),
              (std::vector<std::uint64_t>{files, blank, comments, lines - comments - blank, lines}))
        << table.out;
  }
  // The biggest language by code comes first.
  const ProgramRun table = run({"scan", tree()});
  // The dash ends the rule under the heading, so the match proves C++ is the first row: its 500
  // code lines beat 4 for C and 2 for Python.
  EXPECT_NE(table.out.find("-\nC++ "), std::string::npos) << table.out;
}

TEST_F(ScanCli, ColourAndProgressOnlyOnATerminal) {
  const ProgramRun piped = run({"scan", tree()});
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(piped.err, "");

  const ProgramRun shown = run({"scan", tree()}, on_terminals(true, true));
  EXPECT_EQ(shown.code, 0);
  EXPECT_NE(shown.out.find("\x1b[1m"), std::string::npos) << shown.out;
  EXPECT_TRUE(shown.err.starts_with("\r\x1b[Kscan: 0 files")) << shown.err;
  // The final count of 3 is shown, then the line is wiped, leaving nothing beside the table.
  EXPECT_TRUE(shown.err.ends_with("scan: 3 files\r\x1b[K")) << shown.err;

  setenv("NO_COLOR", "1", 1);
  // Output is on a terminal here, so the missing escapes are due to NO_COLOR alone.
  const ProgramRun plain = run({"scan", tree()}, on_terminals(true, false));
  unsetenv("NO_COLOR");
  EXPECT_EQ(plain.out.find('\x1b'), std::string::npos) << plain.out;
}

TEST_F(ScanCli, AFailedWriteIsAnError) {
  // /dev/full opens normally and refuses each write with "no space left", which is how the failure
  // is provoked.
  const ProgramRun full = run({"scan", tree()}, into_file("/dev/full"));
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "tallyra scan: could not write the result\n");
}

TEST(ScanArgs, Defaults) {
  auto args = parse_scan_args({});
  ASSERT_TRUE(args);
  EXPECT_EQ(args->path, ".");
  EXPECT_EQ(args->format, ScanFormat::table);
  EXPECT_EQ(args->sort, ReportSort::code);
  EXPECT_TRUE(args->ignore_files);
  EXPECT_FALSE(args->by_file);
  // The path may stand among the options, and both --exclude forms add to one list in the order
  // given.
  auto all = parse_scan_args({"--exclude", "a", "x", "--exclude=b", "--no-ignore", "--by-file", "--sort", "files"});
  ASSERT_TRUE(all);
  EXPECT_EQ(all->path, "x");
  EXPECT_EQ(all->exclusions, (std::vector<std::string>{"a", "b"}));
  EXPECT_FALSE(all->ignore_files);
  EXPECT_TRUE(all->by_file);
  EXPECT_EQ(all->sort, ReportSort::files);
}

}  // namespace
}  // namespace tallyra
