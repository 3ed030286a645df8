// scan_directory through the command table, as the front end calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "base/testing/temp_tree.h"
#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"

namespace tallyra {
namespace {

using testing::TempTree;

class ScanDirectoryCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings store lives under the configuration folder: keep it in
    // the test's own folder.
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_CONFIG_HOME", home_.path("config").c_str(), 1);
  }

  Result<std::string> call(const Json& args, CallProgress* progress = nullptr) {
    const auto table = command_table();
    const auto row =
        std::find_if(table.begin(), table.end(), [](const CommandRow& r) { return r.name == "scan_directory"; });
    EXPECT_NE(row, table.end());
    return run_command(*row, args, progress);
  }

  TempTree home_;
};

TEST_F(ScanDirectoryCommand, IsTheFirstRowOfTheTable) { EXPECT_EQ(command_table().front().name, "scan_directory"); }

TEST_F(ScanDirectoryCommand, ArgumentErrors) {
  auto missing = call(Json::object());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(),
            "invalid args `path` for command `scan_directory`: command scan_directory missing required key path");
  auto wrong_type = call(Json{{"path", 5}});
  ASSERT_FALSE(wrong_type);
  EXPECT_TRUE(wrong_type.error().starts_with("invalid args `path` for command `scan_directory`: "));
}

TEST_F(ScanDirectoryCommand, AnswersRecordsInKeyOrder) {
  TempTree tree;
  tree.write("a.py", "# c\nx = 1\n\n");
  tree.write("node_modules/dep.js", "x\n");  // excluded by the default expressions
  auto answer = call(Json{{"path", tree.path()}, {"extra", 1}});
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_EQ(*answer,
            R"([{"language":"Python","lines":3,"comments":1,"blank":1,"path":")" + tree.path("a.py") + R"("}])");
}

TEST_F(ScanDirectoryCommand, MissingFolderAnswersEmptyWithoutTouchingTheStore) {
  auto answer = call(Json{{"path", home_.path("no/such/folder")}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(*answer, "[]");
  EXPECT_FALSE(std::filesystem::exists(home_.path("config/tallyra")));
  auto empty = call(Json{{"path", ""}});
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "[]");
}

TEST_F(ScanDirectoryCommand, TellsTheFilesCountedAndAnswersTheSame) {
  TempTree tree;
  for (int i = 0; i < 700; ++i) tree.write("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".py", "x = 1\n");
  tree.write("notes.unknownext", "not counted\n");
  const auto plain = call(Json{{"path", tree.path()}});
  ASSERT_TRUE(plain) << plain.error();

  // A clock that moves 40 ms whenever it is read: some reports are held back.
  std::chrono::steady_clock::time_point now{};
  std::vector<std::pair<ProgressEvent, std::chrono::steady_clock::time_point>> sent;
  CallProgress progress(
      "scan-1",
      [&](const ProgressEvent& e) {
        sent.push_back({e, now});
      },
      nullptr, [&] { return now += std::chrono::milliseconds(40); });
  const auto heard = call(Json{{"path", tree.path()}}, &progress);
  ASSERT_TRUE(heard) << heard.error();
  EXPECT_EQ(*heard, *plain);

  ASSERT_GE(sent.size(), 3u);
  EXPECT_EQ(sent.front().first.done, 0u);
  for (std::size_t i = 1; i < sent.size(); ++i) {
    EXPECT_EQ(sent[i].first.phase, "files");
    EXPECT_EQ(sent[i].first.total, std::nullopt);
    EXPECT_GE(sent[i].first.done, sent[i - 1].first.done);
    if (i + 1 < sent.size()) {
      EXPECT_GE(sent[i].second - sent[i - 1].second, CallProgress::kInterval);
    }
  }
  EXPECT_EQ(sent.back().first.done, 700u);  // the records answered, not the files seen
}

TEST_F(ScanDirectoryCommand, AStoppedScanAnswersNoRecords) {
  TempTree tree;
  for (int i = 0; i < 50; ++i) tree.write("f" + std::to_string(i) + ".py", "x\n");
  std::atomic<bool> stop{true};
  CallProgress progress("s", nullptr, &stop);
  auto stopped = call(Json{{"path", tree.path()}}, &progress);
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error(), kCancelled);
}

}  // namespace
}  // namespace tallyra
