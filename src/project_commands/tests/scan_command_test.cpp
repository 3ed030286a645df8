// scan_directory through the command table, as the front end calls it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/testing/temp_tree.h"
#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"
#include "scan/scan.h"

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

// The answer is written straight into its text; it must be exactly what
// serialising the records as JSON objects gives, for every kind of name the
// writer passes through as it is or hands on to the serialiser, and across
// the batches in which the scan hands records on.
TEST_F(ScanDirectoryCommand, AnswersTheSerialisedRecordsForEveryKindOfName) {
  TempTree tree;
  const std::vector<std::string> counted = {
      "plain.py",        "say \"hi\".py",       "back\\slash.py",
      "tab\there.py",    "new\nline.py",        "bell\x07.py",
      "esc\x1b.py",      "del\x7f.py",          "n\xc3\xa4ive/caf\xc3\xa9.py",
      "\xe6\x9d\x8e.rs", "\xf0\x9f\x99\x82.go",
  };
  for (const std::string& name : counted) tree.write(name, "# c\nx = 1\n\n");
  for (int i = 0; i < 100; ++i)
    tree.write("many/f" + std::to_string(i) + ".py", std::string(static_cast<std::size_t>(i % 5), '\n'));
  tree.write("bad\xff.py", "x\n");         // a name that is not UTF-8
  tree.write("bad\xfe/inner.py", "x\n");   // below a folder that is not UTF-8
  tree.write("content.rs", "\xc3\x28\n");  // text that is not UTF-8

  auto answer = call(Json{{"path", tree.path()}});
  ASSERT_TRUE(answer) << answer.error();

  Json expected = Json::array();
  for (const FileStats& stats : scan_directory(tree.path(), default_scan_settings()))
    expected.push_back(file_stats_json(stats));
  ASSERT_EQ(expected.size(), counted.size() + 100);
  EXPECT_EQ(*answer, *to_compact_json(expected));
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
