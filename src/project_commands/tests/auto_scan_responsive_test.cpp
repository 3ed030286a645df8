// Other commands keep answering while an auto scan walks a large home folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>

#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

TEST(AutoScanResponsive, LoadProjectsAnswersDuringAnAutoScan) {
  // The process id keeps runs at the same time apart, and the removal clears what an earlier run
  // with the same id left behind.
  const fs::path root = fs::temp_directory_path() / ("tallyra-responsive-" + std::to_string(getpid()));
  fs::remove_all(root);
  const fs::path home = root / "home", config = root / "config";
  // A wide and deep home: 40 top-level folders of 1,000 nested folders each.
  for (int top = 0; top < 40; ++top) {
    for (int i = 0; i < 50; ++i) {
      fs::path path = home / ("top" + std::to_string(top)) / ("branch" + std::to_string(i));
      for (int depth = 0; depth < 20; ++depth) path /= "d" + std::to_string(depth);
      fs::create_directories(path);
    }
  }
  fs::create_directories(config);
  // Without an email the scan would fail early instead of walking the folders.
  std::ofstream(home / ".gitconfig") << "[user]\n\temail = me@example.com\n";
  // Before any thread starts: the environment is read by the commands.
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);

  Dispatcher dispatcher(command_table());
  // Each reply takes the next number, so the first to finish gets 0 and the other 1.
  std::atomic<int> order{0};
  std::promise<int> scan_done, load_done;
  std::promise<Result<std::string>> scan_answer, load_answer;
  dispatcher.dispatch("auto_scan_projects", Json::object(), [&](Result<std::string> reply) {
    scan_done.set_value(order++);
    scan_answer.set_value(std::move(reply));
  });
  // Gives the scan a head start, so that a load_projects queued behind it would come out second.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  dispatcher.dispatch("load_projects", Json::object(), [&](Result<std::string> reply) {
    load_done.set_value(order++);
    load_answer.set_value(std::move(reply));
  });
  // The replies write to locals by reference, so the test must wait for all four futures before it
  // returns.
  const int load_position = load_done.get_future().get();
  const int scan_position = scan_done.get_future().get();
  EXPECT_LT(load_position, scan_position) << "load_projects waited for the auto scan";
  auto load = load_answer.get_future().get();
  auto scan = scan_answer.get_future().get();
  ASSERT_TRUE(load.ok()) << load.error();
  ASSERT_TRUE(scan.ok()) << scan.error();
  // The 40,000 nested folders hold no ".git" entry, so a complete walk finds nothing.
  EXPECT_EQ(*scan, "[]");
  fs::remove_all(root);
}

}  // namespace
}  // namespace tallyra
