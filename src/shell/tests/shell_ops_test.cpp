/*
 * Runs the page's operations through run_shell_op against real files in a temporary folder, and
 * checks both the answers and what is left on disk. Tests hand a message to run(), which adds the
 * fixture's scope and a host mode; the answer is a JSON value or an error text. The scope starts
 * as home/ alone, with outside/ next to it to show what must stay untouched, and some tests widen
 * it with allow_file. Opening and spawning end in a stub script, whose log shows what was
 * launched. One test walks shell_op_table(), so each row is held to its own flags.
 */
#include "shell/shell_ops.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>

#include "base/testing/temp_home.h"
#include "shell/shell_config.h"

namespace tallyra {
namespace {
namespace fs = std::filesystem;
using testing::TempDir;

// Runs operations against a scope of one temporary home, with the launcher
// stubbed by a script that appends its arguments to a log.
class ShellOpsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir.path() / "home");
    fs::create_directories(dir.path() / "outside");
    scope.allow_tree(dir / "home");
    stub = dir / "launch-stub.sh";
    // echo joins the arguments into one line, so one launch is one line in the log, which is what
    // launches() counts.
    testing::write_file(stub, "#!/bin/sh\necho \"$@\" >> '" + (dir / "launches.log") + "'\n");
    // The stub is started as a program, so it needs the execute permission.
    fs::permissions(stub, fs::perms::owner_all);
    setenv(kLaunchStubEnv, stub.c_str(), 1);
  }
  // The variable is process-wide; left set, it would send launches of later tests to this test's
  // script.
  void TearDown() override { unsetenv(kLaunchStubEnv); }

  Answer run(Json message, HostMode mode = HostMode::window) {
    // The whole message serves as the parameters, "op" included, and "op" must be a string. The
    // scope is passed by pointer, so an allow_file made between two calls counts for the next one.
    return run_shell_op({mode, &scope}, {message["op"].get<std::string>(), message});
  }

  // The stub runs detached; wait a little for its line.
  std::string launches(size_t expected_lines) {
    // At most 100 waits of 20 ms, about two seconds. With zero expected lines the first look
    // already returns.
    for (int i = 0; i < 100; ++i) {
      auto log = testing::read_file(dir.path() / "launches.log");
      if (static_cast<size_t>(std::count(log.begin(), log.end(), '\n')) >= expected_lines) return log;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // After the last wait the log is returned as it is, so the caller's comparison fails and shows
    // which lines are missing.
    return testing::read_file(dir.path() / "launches.log");
  }

  TempDir dir;
  FsScope scope;
  std::string stub;
};

TEST_F(ShellOpsTest, FilesRoundTripInsideTheScope) {
  const std::string text_path = dir / "home/export.md";
  ASSERT_TRUE(run({{"op", "fs.write_text"}, {"path", text_path}, {"contents", "# Report\nü\n"}}));
  auto text = run({{"op", "fs.read_text"}, {"path", text_path}});
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, "# Report\nü\n");

  // Overwrite truncates.
  ASSERT_TRUE(run({{"op", "fs.write_text"}, {"path", text_path}, {"contents", "x"}}));
  EXPECT_EQ(testing::read_file(text_path), "x");

  const std::string bytes_path = dir / "home/chart.png";
  // The length is given because the ninth byte is zero, where a plain C string would end. Ten
  // bytes are three groups and one left over, hence the "==" in the encoded text.
  const std::string binary("\x89PNG\r\n\x1a\n\0\xff", 10);
  ASSERT_TRUE(run({{"op", "fs.write_bytes"}, {"path", bytes_path}, {"base64", "iVBORw0KGgoA/w=="}}));
  EXPECT_EQ(testing::read_file(bytes_path), binary);
  auto bytes = run({{"op", "fs.read_bytes"}, {"path", bytes_path}});
  ASSERT_TRUE(bytes) << bytes.error();
  EXPECT_EQ(*bytes, "iVBORw0KGgoA/w==");
}

TEST_F(ShellOpsTest, FoldersListAndCreate) {
  ASSERT_TRUE(run({{"op", "fs.mkdir"}, {"path", dir / "home/a/b/c"}, {"recursive", true}}));
  EXPECT_TRUE(fs::is_directory(dir.path() / "home/a/b/c"));
  // Without "recursive", a folder that already exists is a failure, not a silent success.
  auto again = run({{"op", "fs.mkdir"}, {"path", dir / "home/a"}});
  ASSERT_FALSE(again);
  EXPECT_TRUE(again.error().starts_with("fs.mkdir failed: ")) << again.error();
  auto no_parent = run({{"op", "fs.mkdir"}, {"path", dir / "home/x/y"}});
  EXPECT_FALSE(no_parent) << "not recursive unless asked";

  testing::write_file(dir.path() / "home/a/file.txt", "1");
  // The link leads out of the scope, yet listing its parent is fine: the entry describes the link
  // itself, so isDirectory stays false although the target is a folder.
  fs::create_symlink(dir.path() / "outside", dir.path() / "home/a/link");
  auto listing = run({{"op", "fs.read_dir"}, {"path", dir / "home/a"}});
  ASSERT_TRUE(listing) << listing.error();
  // The file system returns entries in no fixed order, so this exact text relies on the operation
  // putting them in order.
  EXPECT_EQ(listing->dump(), R"([{"name":"b","isDirectory":true,"isFile":false,"isSymlink":false},)"
                             R"({"name":"file.txt","isDirectory":false,"isFile":true,"isSymlink":false},)"
                             R"({"name":"link","isDirectory":false,"isFile":false,"isSymlink":true}])");

  auto missing = run({{"op", "fs.read_text"}, {"path", dir / "home/none.txt"}});
  ASSERT_FALSE(missing);
  // The part after "failed: " is the system's own text for the error.
  EXPECT_EQ(missing.error(), "fs.read_text failed: No such file or directory");
}

// A named pipe or a device would hold the worker for ever (the open waits for
// the pipe's other end; a device may never end); a huge file would take all
// the memory. Each is refused at once.
TEST_F(ShellOpsTest, OnlyRegularFilesOfBoundedSizeAreRead) {
  const std::string pipe = dir / "home/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir.path() / "home/zero");
  fs::create_symlink("/dev/null", dir.path() / "home/null");
  // Links are followed before the scope is checked, so the devices themselves must be allowed.
  // Otherwise the refusal would come from the scope and the check for regular files would not be
  // reached.
  scope.allow_file("/dev/zero");
  scope.allow_file("/dev/null");
  const std::string huge = dir / "home/huge.bin";
  { std::ofstream(huge) << "x"; }
  // 65 MiB is one more than the limit named in the expected message. The stream above is closed by
  // its block first, so its one byte is on disk before the size is changed.
  fs::resize_file(huge, 65ull << 20);  // sparse: no disk space taken

  const struct {
    const char* op;
    std::string path;
    const char* message;
  } cases[] = {
      {"fs.read_text", pipe, "fs.read_text failed: not a regular file"},
      {"fs.read_bytes", pipe, "fs.read_bytes failed: not a regular file"},
      {"fs.write_text", pipe, "fs.write_text failed: not a regular file"},
      {"fs.read_bytes", dir / "home/zero", "fs.read_bytes failed: not a regular file"},
      {"fs.write_bytes", dir / "home/null", "fs.write_bytes failed: not a regular file"},
      {"fs.read_text", dir / "home", "fs.read_text failed: is a directory"},
      {"fs.read_bytes", huge, "fs.read_bytes failed: larger than 64 MiB"},
  };
  for (const auto& c : cases) {
    // Run on a thread of its own, so that a call that blocks fails the test
    // instead of hanging it.
    auto answer = std::async(std::launch::async, [&] {
      // The message carries the parameters of reads and writes alike, so one form serves every
      // row.
      return run({{"op", c.op}, {"path", c.path}, {"contents", "x"}, {"base64", "eA=="}});
    });
    if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
      // Give a blocked open its other end, so the test fails instead of hanging.
      for (int flags : {O_RDONLY | O_NONBLOCK, O_WRONLY | O_NONBLOCK}) {
        // O_NONBLOCK keeps these opens from waiting themselves. Opening the write end fails when
        // nobody reads, so the descriptor is checked before it is closed.
        const int fd = open(pipe.c_str(), flags);
        if (fd >= 0) close(fd);
      }
      // FAIL returns from the test, and a future from std::async waits for its thread when it is
      // destroyed. The blocked open must therefore have been released before this line.
      FAIL() << c.op << " " << c.path << " blocked";
    }
    auto result = answer.get();
    ASSERT_FALSE(result) << c.op << " " << c.path;
    EXPECT_EQ(result.error(), c.message);
  }
  // The refused write must not have replaced the pipe with a regular file.
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST_F(ShellOpsTest, AppendsAddToTheEndAndAWriteWithoutAppendReplaces) {
  const std::string path = dir / "home/export.json";
  // "append": false is the plain write; UTF-8 sequences split over calls join up.
  const struct {
    Json message;
    std::string file_after;
  } steps[] = {
      {{{"op", "fs.write_text"}, {"path", path}, {"contents", "old text, longer than the new"}},
       "old text, longer than the new"},
      {{{"op", "fs.write_text"}, {"path", path}, {"contents", "[\"\xC3\xBC"}, {"append", false}}, "[\"\xC3\xBC"},
      {{{"op", "fs.write_text"}, {"path", path}, {"contents", "\xF0\x9F\x98\x80"}, {"append", true}},
       "[\"\xC3\xBC\xF0\x9F\x98\x80"},
      {{{"op", "fs.write_bytes"}, {"path", path}, {"base64", "Il0="}, {"append", true}},
       "[\"\xC3\xBC\xF0\x9F\x98\x80\"]"},
      {{{"op", "fs.write_text"}, {"path", path}, {"contents", ""}, {"append", true}}, "[\"\xC3\xBC\xF0\x9F\x98\x80\"]"},
      {{{"op", "fs.write_text"}, {"path", path}, {"contents", ""}}, ""},
  };
  // The steps share one file and build on each other, so their order matters. The second starts a
  // JSON array with an open string, the third adds an emoji, and the fourth appends the bytes of
  // "Il0=", a quote and a closing bracket, so text and byte appends mix. An empty append then
  // changes nothing, while an empty write without "append" empties the file.
  for (const auto& step : steps) {
    auto result = run(step.message);
    ASSERT_TRUE(result) << step.message.dump() << ": " << result.error();
    EXPECT_EQ(testing::read_file(path), step.file_after) << step.message.dump();
  }

  // A file picked in the save dialog outside the scope takes appends as well;
  // its neighbours still do not.
  const std::string picked = dir / "outside/picked.csv";
  // Allowed before the file exists; the first write below creates it.
  scope.allow_file(picked);
  ASSERT_TRUE(run({{"op", "fs.write_text"}, {"path", picked}, {"contents", "a,"}}));
  ASSERT_TRUE(run({{"op", "fs.write_text"}, {"path", picked}, {"contents", "b"}, {"append", true}}));
  EXPECT_EQ(testing::read_file(picked), "a,b");
  auto neighbour =
      run({{"op", "fs.write_text"}, {"path", dir / "outside/other.csv"}, {"contents", "b"}, {"append", true}});
  ASSERT_FALSE(neighbour);
  EXPECT_NE(neighbour.error().find("not allowed"), std::string::npos) << neighbour.error();
  // The refusal has to come before the file is opened, since opening it for appending could
  // already create it.
  EXPECT_FALSE(fs::exists(dir.path() / "outside/other.csv"));

  // A failed append is an error, not a silent success.
  auto into_a_folder = run({{"op", "fs.write_text"}, {"path", dir / "home"}, {"contents", "x"}, {"append", true}});
  ASSERT_FALSE(into_a_folder);
  EXPECT_TRUE(into_a_folder.error().starts_with("fs.write_text failed: ")) << into_a_folder.error();
}

TEST_F(ShellOpsTest, OutsideTheScopeNothingHappens) {
  fs::create_directory_symlink(dir.path() / "outside", dir.path() / "home/out");
  const struct {
    Json message;
    // Where the file or folder would end up once links and `..` are resolved, which can differ
    // from the path in the message.
    fs::path must_not_exist;
  } cases[] = {
      {{{"op", "fs.write_text"}, {"path", dir / "outside/x"}, {"contents", "x"}}, dir.path() / "outside/x"},
      {{{"op", "fs.write_text"}, {"path", dir / "home/../outside/y"}, {"contents", "x"}}, dir.path() / "outside/y"},
      {{{"op", "fs.write_bytes"}, {"path", dir / "home/out/z"}, {"base64", "eA=="}}, dir.path() / "outside/z"},
      {{{"op", "fs.write_text"}, {"path", dir / "outside/a"}, {"contents", "x"}, {"append", true}},
       dir.path() / "outside/a"},
      {{{"op", "fs.write_text"}, {"path", dir / "home/out/b"}, {"contents", "x"}, {"append", true}},
       dir.path() / "outside/b"},
      {{{"op", "fs.write_bytes"}, {"path", dir / "home/../outside/c"}, {"base64", "eA=="}, {"append", true}},
       dir.path() / "outside/c"},
      {{{"op", "fs.mkdir"}, {"path", dir / "home/out/d"}}, dir.path() / "outside/d"},
  };
  for (const auto& c : cases) {
    auto result = run(c.message);
    // Stops the test here on success, because error() below is only meaningful for a failed
    // answer.
    ASSERT_FALSE(result) << c.message.dump();
    EXPECT_NE(result.error().find("not allowed"), std::string::npos) << result.error();
    EXPECT_FALSE(fs::exists(c.must_not_exist)) << c.message.dump();
  }
  EXPECT_FALSE(run({{"op", "fs.read_text"}, {"path", "/etc/hostname"}}));
  // The root contains the scope but is not part of it, so it cannot be listed.
  EXPECT_FALSE(run({{"op", "fs.read_dir"}, {"path", "/"}}));
}

// The table's columns hold for every row: a scoped row refuses a well-formed
// call outside the scope, a window-only row is never run here, and browser
// mode refuses exactly the rows it does not allow.
TEST_F(ShellOpsTest, EveryRowKeepsToItsColumns) {
  // Walking the table covers a new row without naming it here, as long as the message below has
  // the parameters it needs.
  for (const ShellOpRow& row : shell_op_table()) {
    const std::string name(row.name);
    // Every other parameter is well formed, because a body checks its path last. A missing
    // "contents" would be reported first and hide the scope's refusal.
    const Json outside = {{"op", name}, {"path", dir / "outside/x"}, {"contents", "x"}, {"base64", "eA=="}};
    if (row.needs_scope) {
      auto result = run(outside);
      ASSERT_FALSE(result) << name;
      EXPECT_NE(result.error().find("not allowed"), std::string::npos) << name << ": " << result.error();
    }
    if (row.window_only) {
      EXPECT_TRUE(is_window_op(row.name)) << name;
      // run_shell_op has no body to call for these rows, so it answers them like an unknown name,
      // even in window mode.
      EXPECT_EQ(run({{"op", name}}).error(), "operation " + name + " not allowed");
    }
    const auto in_browser = run(outside, HostMode::browser);
    // The full text is compared, so a call that fails for another reason, such as a missing
    // "target", does not count as refused by the mode.
    const bool refused = !in_browser && in_browser.error() == name + " is not available in browser mode";
    // Checked in both directions: a row allowed in the browser must not be refused there, and a
    // row not allowed must be.
    EXPECT_EQ(refused, !row.browser_allowed) << name;
  }
  // Looked at once after the loop, so it covers the calls of every row in both modes.
  EXPECT_FALSE(fs::exists(dir.path() / "outside/x"));
  EXPECT_EQ(find_shell_op("fs.remove"), nullptr);
}

TEST_F(ShellOpsTest, MalformedAndUnknownOperationsAreRefused) {
  const struct {
    Json message;
    const char* error;
  } cases[] = {
      {{{"op", "fs.remove"}, {"path", dir / "home/x"}}, "operation fs.remove not allowed"},
      {{{"op", "fs.exists"}, {"path", dir / "home/x"}}, "operation fs.exists not allowed"},
      {{{"op", "clipboard.read"}}, "operation clipboard.read not allowed"},
      {{{"op", "fs.write_text"}, {"path", dir / "home/x"}}, "fs.write_text: \"contents\" must be a string"},
      {{{"op", "fs.read_text"}, {"path", 5}}, "fs.read_text: \"path\" must be a string"},
      {{{"op", "fs.write_text"}, {"path", dir / "home/x"}, {"contents", "x"}, {"append", "yes"}},
       "fs.write_text: \"append\" must be a boolean"},
      {{{"op", "fs.write_bytes"}, {"path", dir / "home/x"}, {"base64", "eA=="}, {"append", 1}},
       "fs.write_bytes: \"append\" must be a boolean"},
      {{{"op", "fs.write_bytes"}, {"path", dir / "home/x"}, {"base64", "e"}},
       "fs.write_bytes: invalid base64: length is not a multiple of 4"},
      {{{"op", "opener.open"}}, "opener.open: \"target\" must be a string"},
  };
  for (const auto& c : cases) {
    auto result = run(c.message);
    ASSERT_FALSE(result) << c.message.dump();
    // The whole message is compared: it names the operation and, for a bad parameter, which one.
    // Values are not converted, so 1 is no boolean for "append".
    EXPECT_EQ(result.error(), c.error);
  }
  // The malformed writes name a path inside the scope, so only checking the parameters before
  // opening the file keeps an empty home/x from appearing.
  EXPECT_FALSE(fs::exists(dir.path() / "home/x"));
}

TEST_F(ShellOpsTest, OpenerAndProgramsOnlyWithinTheirScopes) {
  const struct {
    Json message;
    bool allowed;
  } cases[] = {
      {{{"op", "opener.open"}, {"target", "mailto:ab"}}, true},
      {{{"op", "opener.open"}, {"target", "https://x.y"}}, true},
      {{{"op", "opener.open"}, {"target", "/etc/passwd"}}, false},
      {{{"op", "opener.open"}, {"target", "file:///etc/passwd"}}, false},
      {{{"op", "process.spawn"}, {"program", "chromium"}}, true},
      {{{"op", "process.spawn"}, {"program", "chrome-win"}, {"args", {"--kiosk"}}}, false},
      {{{"op", "process.spawn"}, {"program", "sh"}}, false},
  };
  // Counts only the calls that succeeded, so launches() knows how many lines to wait for.
  size_t launched = 0;
  for (const auto& c : cases) {
    auto result = run(c.message);
    EXPECT_EQ(result.ok(), c.allowed) << c.message.dump() << (result ? "" : result.error());
    if (result) ++launched;
  }
  // The stubs run detached, so their lines may come in any order.
  std::istringstream log(launches(launched));
  std::vector<std::string> lines;
  for (std::string line; std::getline(log, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  // The first word tells the operation. The spawn line has the full path that belongs to
  // "chromium", not the name the page sent. Lines from a refused call would make the list longer
  // and fail the comparison.
  EXPECT_EQ(lines, (std::vector<std::string>{"open https://x.y", "open mailto:ab", "spawn /usr/bin/chromium"}));
}

// Text the page cannot take as a JSON string answers the operation's failure,
// not a serialiser's message; bytes still read as bytes.
TEST_F(ShellOpsTest, TextThatIsNotUtf8IsAFailureOfTheOperation) {
  // The odd name gets a folder of its own. The valid name beside it shows that one bad name fails
  // the whole listing instead of being left out.
  fs::create_directories(dir.path() / "home/odd");
  testing::write_file(dir.path() / "home/odd/plain.txt", "ok");
  // 0xEF opens a three-byte UTF-8 sequence, which the letters after it do not continue.
  testing::write_file(dir.path() / "home/odd/na\xEFve.txt", "x");
  // 0xE9 also opens a longer sequence, but the text ends there. Read as bytes, "caf" becomes
  // "Y2Fm" and the last byte "6Q==".
  testing::write_file(dir.path() / "home/latin1.txt", "caf\xE9");
  const struct {
    const char* op;
    std::string path;
    std::string answer;
  } cases[] = {
      {"fs.read_dir", dir / "home/odd", "error: fs.read_dir failed: a name in the folder is not valid UTF-8"},
      {"fs.read_text", dir / "home/latin1.txt", "error: fs.read_text failed: the file is not valid UTF-8 text"},
      {"fs.read_bytes", dir / "home/latin1.txt", "\"Y2Fm6Q==\""},
  };
  for (const auto& c : cases) {
    auto result = run({{"op", c.op}, {"path", c.path}});
    // Success and failure become one text, so a row can expect either. A dumped string keeps its
    // JSON quotes, hence the quotes in the last row.
    const std::string answer = result ? result->dump() : "error: " + result.error();
    EXPECT_EQ(answer, c.answer) << c.op;
  }
}

// A folder of the scope swapped for a link to outside it, over and over,
// while the operations run (renameat2 RENAME_EXCHANGE, as an attacker with
// write access below the home folder could): a path checked inside must never
// reach outside between the check and the operation.
TEST_F(ShellOpsTest, AFolderSwappedForALinkNeverLeadsOutside) {
  const fs::path home = dir.path() / "home";
  const fs::path outside = dir.path() / "outside";
  fs::create_directories(home / "inside");
  // Both files have the same name and differ in content, so the text that is read tells which
  // folder was reached.
  testing::write_file(home / "inside/f.txt", "inside");
  testing::write_file(outside / "f.txt", "outside");
  // A name found only in outside/, by which a listing gives away where it came from.
  testing::write_file(outside / "only-outside", "");
  fs::create_directory_symlink(outside, home / "swap");

  std::atomic<bool> stop{false};
  std::atomic<long> swaps{0};
  // From here to join() the test must not return early, so no ASSERT is used in between:
  // destroying a thread that is still joinable ends the program.
  std::thread swapper([&] {
    while (!stop.load(std::memory_order_relaxed)) {
      // The exchange is a single step, so "inside" exists at every moment, either as the real
      // folder or as the link. A remove followed by a rename would leave gaps in which the calls
      // merely fail.
      if (::renameat2(AT_FDCWD, (home / "inside").c_str(), AT_FDCWD, (home / "swap").c_str(), RENAME_EXCHANGE) == 0)
        swaps.fetch_add(1, std::memory_order_relaxed);
    }
  });
  long calls = 0, read_inside = 0;
  std::vector<std::string> escapes;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // Runs for three seconds, or stops sooner once ten escapes are recorded.
  for (int i = 0; std::chrono::steady_clock::now() < end && escapes.size() < 10; ++i) {
    // A new number each round, so the folders below are not refused merely because an earlier
    // round made them.
    const std::string n = std::to_string(i);
    auto text = run({{"op", "fs.read_text"}, {"path", dir / "home/inside/f.txt"}});
    // A failed read is fine here, since the name may be the link at that moment. Only the content
    // from outside/ counts as an escape.
    if (text && *text == "outside") escapes.push_back("fs.read_text read outside");
    if (text && *text == "inside") ++read_inside;
    auto listing = run({{"op", "fs.read_dir"}, {"path", dir / "home/inside"}});
    if (listing && listing->dump().find("only-outside") != std::string::npos)
      escapes.push_back("fs.read_dir listed outside");
    // Their answers do not matter: what they made outside is looked for below.
    (void)run({{"op", "fs.write_text"}, {"path", dir / "home/inside/w.txt"}, {"contents", "x"}});
    (void)run({{"op", "fs.mkdir"}, {"path", dir / ("home/inside/m" + n)}});
    (void)run({{"op", "fs.mkdir"}, {"path", dir / ("home/inside/r" + n + "/deeper")}, {"recursive", true}});
    calls += 5;
  }
  stop = true;
  // The thread uses this test's locals by reference. Joining it also completes the count of swaps
  // before it is read below.
  swapper.join();
  for (const auto& entry : fs::directory_iterator(outside)) {
    const std::string name = entry.path().filename().string();
    // These two were put there by the test; any other name was made through the link by a write or
    // mkdir above.
    if (name != "f.txt" && name != "only-outside") escapes.push_back("created outside: " + name);
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(escapes.empty()) << escapes.size() << " escapes, first: " << escapes.front();
  EXPECT_EQ(testing::read_file(outside / "f.txt"), "outside");
  // The race was run: the folder was swapped many times and reads inside
  // still succeeded in between.
  EXPECT_GT(swaps.load(), 100) << calls << " calls";
  EXPECT_GT(read_inside, 0) << calls << " calls";
}

// Browser mode offers only what the page calls there: the host's description.
TEST_F(ShellOpsTest, BrowserModeOffersOnlyTheHostInfo) {
  testing::write_file(dir.path() / "home/secret.txt", "secret");
  for (const char* op : {"dialog.open_folder", "dialog.save", "fs.write_text", "fs.write_bytes", "window.state",
                         "fs.read_text", "fs.read_bytes", "fs.read_dir", "fs.mkdir", "opener.open", "process.spawn"}) {
    // Each operation finds the parameters it needs, inside the scope where a path is concerned, so
    // the mode is the only reason left to refuse.
    auto result = run({{"op", op},
                       {"path", dir / "home/x"},
                       {"contents", "x"},
                       {"base64", "eA=="},
                       {"target", "https://x.y"},
                       {"program", "chromium"}},
                      HostMode::browser);
    ASSERT_FALSE(result) << op;
    // Window operations get this text too, not the "operation ... not allowed" of window mode, so
    // the mode has to be checked before the window-only flag.
    EXPECT_EQ(result.error(), std::string(op) + " is not available in browser mode");
  }
  // The file exists inside the scope, so only the mode stands in the way of reading it.
  EXPECT_FALSE(run({{"op", "fs.read_text"}, {"path", dir / "home/secret.txt"}}, HostMode::browser));
  EXPECT_FALSE(fs::exists(dir.path() / "home/x"));
  // No launch has created the log, and a missing file reads as empty text.
  EXPECT_EQ(testing::read_file(dir.path() / "launches.log"), "");
  // The same operation answers in both modes and reports the mode it was given in ShellEnv.
  EXPECT_EQ(run({{"op", "host.info"}}, HostMode::browser)->dump(), R"({"mode":"browser"})");
  EXPECT_EQ(run({{"op", "host.info"}})->dump(), R"({"mode":"window"})");
}

}  // namespace
}  // namespace tallyra
