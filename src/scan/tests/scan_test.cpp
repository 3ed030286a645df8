/*
 * Runs whole scans over small temporary trees and checks the records that come back. Each test
 * writes its files, calls the scan with chosen exclusion expressions and link setting, and
 * compares either the set of relative paths or complete records. Further tests hold the order of
 * the records against a separate walk, reach files below the system's path limit, and pin the
 * error texts for a single file and the JSON form of a record. The helpers turn absolute paths
 * into sorted relative ones, so most expectations do not depend on how the system lists a folder.
 */
#include "scan/scan.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/json_writer.h"
#include "base/testing/temp_tree.h"
#include "scan/walker.h"

namespace tallyra {
namespace {

using testing::TempTree;

// Called with an empty list, it switches off the default expressions, so a test sees only the
// effect of the files it wrote.
ScanSettings with(std::vector<std::string> expressions, bool follow = false) {
  return ScanSettings{.excluded_expressions = std::move(expressions), .follow_symlinks = follow};
}

// Relative path (below the tree) to its record.
std::map<std::string, FileStats> scan_map(const TempTree& tree, const std::string& root, const ScanSettings& settings) {
  // The map sorts by path, which makes the result independent of the order in which the folders
  // were listed.
  std::map<std::string, FileStats> records;
  const std::string prefix = tree.path() + "/";
  for (auto& stats : scan_directory(root, settings)) {
    // The cut below takes off as many characters as the prefix has, so it gives the relative path
    // only if the record really lies in this tree.
    EXPECT_TRUE(stats.path.starts_with(prefix)) << stats.path;
    records.emplace(stats.path.substr(prefix.size()), stats);
  }
  return records;
}

// The order is by byte, so capitals come before small letters: "CMakeLists.txt" stands before
// "b.rs". Expected lists have to be written in that order.
std::vector<std::string> keys(const std::map<std::string, FileStats>& records) {
  std::vector<std::string> out;
  for (const auto& [key, value] : records) out.push_back(key);
  return out;
}

TEST(ScanDirectory, MissingPathsYieldNothing) {
  TempTree tree;
  // A link to a target that does not exist has to behave like an absent path: no records and no
  // failure.
  tree.symlink("nowhere", "broken");
  EXPECT_TRUE(scan_directory("", default_scan_settings()).empty());
  EXPECT_TRUE(scan_directory(tree.path("absent"), default_scan_settings()).empty());
  EXPECT_TRUE(scan_directory(tree.path("broken"), default_scan_settings()).empty());
}

TEST(ScanDirectory, CountsKnownFilesAndSkipsTheRest) {
  TempTree tree;
  tree.write("README", "text\n");
  tree.write("LICENSE", "text\n");
  tree.write("main.rs", "// entry\nfn main() {}\n\n");
  tree.write("a.rs", "fn a() {}\n\xC3\x28\n");  // invalid UTF-8
  tree.write("b.rs", "fn b() {}\n");
  // The length is given because the text holds a zero byte; without it the string would end there
  // and lose the last two bytes, which are the ones that are not UTF-8. The literal is split
  // because the E would otherwise be read as part of the hex escape.
  tree.write("binary.c", std::string("\x7F"
                                     "ELF\x02\x01\x01\x00\xFF\xFE",
                                     10));
  tree.write(".eslintrc.js", "module.exports = {};\n");
  tree.write("bad\xFFname.rs", "fn c() {}\n");  // a name that is not UTF-8
  // Here the folder's name is the one that is not UTF-8, and the file below it is left out as
  // well. The split again keeps the d out of the hex escape.
  tree.write(
      "bad\xFF"
      "dir/d.rs",
      "fn d() {}\n");
  tree.write("CMakeLists.txt", "project(x)\n");
  // An empty file of a known type still gets a record, with all three counts at zero.
  tree.write("empty.py", "");

  const auto records = scan_map(tree, tree.path(), with({}));
  EXPECT_EQ(keys(records), (std::vector<std::string>{".eslintrc.js", "CMakeLists.txt", "b.rs", "empty.py", "main.rs"}));
  // Three lines: one comment, one of code and one blank. Code has no field of its own.
  EXPECT_EQ(records.at("main.rs"), (FileStats{"Rust", 3, 1, 1, tree.path("main.rs")}));
  EXPECT_EQ(records.at(".eslintrc.js").language, "JavaScript");
  EXPECT_EQ(records.at("CMakeLists.txt").language, "CMake");
  EXPECT_EQ(records.at("empty.py"), (FileStats{"Python", 0, 0, 0, tree.path("empty.py")}));

  TempTree only_docs;
  only_docs.write("README", "x\n");
  only_docs.write("LICENSE", "x\n");
  EXPECT_TRUE(scan_directory(only_docs.path(), with({})).empty());
}

TEST(ScanDirectory, RootThatIsAFile) {
  TempTree tree;
  tree.write("lib.rs", "fn x() {}\n");
  tree.write("notes", "x\n");
  // The root itself is never tested against the expressions.
  const auto records = scan_directory(tree.path("lib.rs"), default_scan_settings());
  // Stops the test here, since the next line reads the first element.
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], (FileStats{"Rust", 1, 0, 0, tree.path("lib.rs")}));
  // As a root, a file of unknown type gives an empty list and not an error.
  EXPECT_TRUE(scan_directory(tree.path("notes"), default_scan_settings()).empty());
}

TEST(ScanDirectory, AppliesExclusionExpressions) {
  // Listed in byte order, the same order keys() returns, so the lists made from it can be compared
  // without sorting.
  const std::vector<std::string> all = {"Node_Modules/x.js", "node_modules/a/x.js", "src/build/b.rs",
                                        "src/calibrate.py",  "src/main.rs",         "yarn.lock.rs"};
  const auto all_but = [&](std::vector<std::string> dropped) {
    std::vector<std::string> kept;
    for (const auto& path : all)
      if (std::find(dropped.begin(), dropped.end(), path) == dropped.end()) kept.push_back(path);
    return kept;
  };
  // An expression that names a folder drops the files below it, yet a later "!" expression can
  // bring one back: "src" with "!main.rs" loses two files and keeps src/main.rs. Case matters, so
  // Node_Modules stays. Blank, commented and malformed expressions in the last row have no effect.
  const struct {
    std::vector<std::string> expressions;
    std::vector<std::string> expected;
  } cases[] = {
      {{"node_modules"}, all_but({"node_modules/a/x.js"})},
      {{"*lib*"}, all_but({"src/calibrate.py"})},
      {{"*lock.*"}, all_but({"yarn.lock.rs"})},
      {{"/src/build"}, all_but({"src/build/b.rs"})},
      {{"/build"}, all},
      {{"build"}, all_but({"src/build/b.rs"})},
      {{"build", "!build"}, all},
      {{"node_modules", "!x.js"}, all},
      {{"src", "!main.rs"}, all_but({"src/build/b.rs", "src/calibrate.py"})},
      {{"   ", "# src", "  #src  ", "[broken"}, all},
  };
  // One tree serves all rows, because a scan only reads it.
  TempTree tree;
  for (const auto& path : all) tree.write(path, "x\n");
  for (const auto& c : cases) {
    EXPECT_EQ(keys(scan_map(tree, tree.path(), with(c.expressions))), c.expected)
        << ::testing::PrintToString(c.expressions);
  }
}

TEST(ScanDirectory, GitignoreOnlyInsideARepository) {
  // Three folders with the same two source files. Only the rule file and the .git folder differ:
  // the .gitignore takes effect just where .git exists, while .ignore works without one.
  TempTree tree;
  tree.write("plain/.gitignore", "skip.rs\n");
  tree.write("plain/skip.rs", "x\n");
  tree.write("plain/keep.rs", "x\n");
  tree.write("ignored/.ignore", "skip.rs\n");
  tree.write("ignored/skip.rs", "x\n");
  tree.write("ignored/keep.rs", "x\n");
  tree.write("repo/.git/HEAD", "ref: refs/heads/main\n");
  tree.write("repo/.gitignore", "skip.rs\n");
  tree.write("repo/skip.rs", "x\n");
  tree.write("repo/keep.rs", "x\n");
  EXPECT_EQ(keys(scan_map(tree, tree.path("plain"), with({}))),
            (std::vector<std::string>{"plain/keep.rs", "plain/skip.rs"}));
  EXPECT_EQ(keys(scan_map(tree, tree.path("ignored"), with({}))), (std::vector<std::string>{"ignored/keep.rs"}));
  EXPECT_EQ(keys(scan_map(tree, tree.path("repo"), with({}))), (std::vector<std::string>{"repo/keep.rs"}));
}

TEST(ScanDirectory, SymbolicLinksFollowTheSetting) {
  TempTree tree;
  tree.write("target/t.py", "x = 1\n");
  tree.write("p/a.py", "y = 2\n");
  // The target is relative to the folder of the link and lies outside the scanned root, so the
  // file can be reached only through the link.
  tree.symlink("../target/t.py", "p/link.py");
  EXPECT_EQ(keys(scan_map(tree, tree.path("p"), with({}, false))), (std::vector<std::string>{"p/a.py"}));
  const auto followed = scan_map(tree, tree.path("p"), with({}, true));
  // A followed file is recorded under the path of the link, not that of its target.
  EXPECT_EQ(keys(followed), (std::vector<std::string>{"p/a.py", "p/link.py"}));
  EXPECT_EQ(followed.at("p/link.py").lines, 1u);
}

// Writes `name` in the folder `depth` levels down a chain of "d" folders.
void write_at_depth(const std::string& chain, int depth, const char* name, std::string_view text) {
  // Goes down one folder at a time from an open descriptor, so each call gets a short name and the
  // path limit does not apply to the full depth.
  int at = ::open(chain.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failed open leaves a negative descriptor, which ends the loop before it would be used or
  // closed; the check behind the loop then reports it.
  for (int level = 0; level < depth && at >= 0; ++level) {
    const int next = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(at);
    at = next;
  }
  // A fatal check returns from this helper only, which is why the helper has to return void; the
  // calling test goes on.
  ASSERT_GE(at, 0);
  const int fd = ::openat(at, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ::close(at);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(fd);
}

// A chain of 3,000 folders: its deep half lies past the longest path the
// system opens. Every file is counted, and a deep ignore file still applies.
TEST(ScanDirectory, FilesDeeperThanThePathLimitAreCounted) {
  TempTree tree;
  // Makes sure the chain is long enough to pass the limit on this system; otherwise the test would
  // prove nothing about deep paths.
  ASSERT_GT(tree.deep_chain("chain", 3000, 100), static_cast<std::size_t>(PATH_MAX));
  // The rule sits at depth 2850 and names a file 50 folders further down, so it has to carry over
  // to the folders below it.
  write_at_depth(tree.path("chain"), 2850, ".ignore", "f2900.py\n");

  std::map<std::size_t, std::uint64_t> lines_at;  // depth to lines
  for (const auto& stats : scan_directory(tree.path("chain"), with({}))) {
    // The folders are all named "d", so the last "/f" starts the file's name. From ".../f2900.py"
    // the number is read up to the dot, giving 2900.
    const std::size_t name = stats.path.rfind("/f");
    ASSERT_NE(name, std::string::npos);
    const std::size_t depth = std::stoul(stats.path.substr(name + 2));
    std::string expected_path = tree.path("chain");
    for (std::size_t level = 0; level < depth; ++level) expected_path += "/d";
    EXPECT_EQ(stats.path, expected_path + "/f" + std::to_string(depth) + ".py");
    lines_at[depth] = stats.lines;
  }
  std::map<std::size_t, std::uint64_t> expected;
  // Each file holds as many lines as its depth. Depths 100 to 3000 in steps of 100 make 30 files,
  // and without the ignored one at 2900 there are 29.
  for (std::size_t depth = 100; depth <= 3000; depth += 100)
    if (depth != 2900) expected[depth] = depth;
  EXPECT_EQ(lines_at, expected);
}

TEST(ScanDirectory, KeepsWalkOrderAcrossManyFiles) {
  TempTree tree;
  std::string big;
  // Every third line, starting with the first, is a comment: 20,000 of 60,000. At 5 and 7 bytes a
  // line the file comes to 380,000 bytes.
  for (int i = 0; i < 60000; ++i) big += i % 3 ? "int x;\n" : "// c\n";
  tree.write("big/huge.c", big);  // larger than the initial read buffer
  // 800 small files, each with one line more than its number, so a count also tells whether it
  // belongs to the file named in the record.
  for (int d = 0; d < 20; ++d)
    for (int f = 0; f < 40; ++f)
      tree.write("d" + std::to_string(d) + "/f" + std::to_string(f) + ".go",
                 std::string(static_cast<std::size_t>(f + 1), '\n'));

  // The listing order is not known in advance, so a separate walk over the unchanged tree supplies
  // the order to expect.
  std::vector<std::string> walk_order;
  Walker walker(tree.path(), {});
  WalkedFile file;
  while (walker.next(file)) walk_order.emplace_back(file.path);

  const auto records = scan_directory(tree.path(), with({}));
  // Equal sizes are required before the loop, which uses one index for both lists.
  ASSERT_EQ(records.size(), walk_order.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(records[i].path, walk_order[i]);
    if (records[i].language == "Go") {
      // For "f7.go" this leaves "7.go", read as 7, and the file has 8 lines.
      const auto name = records[i].path.substr(records[i].path.rfind("/f") + 2);
      EXPECT_EQ(records[i].lines, std::stoul(name) + 1) << records[i].path;
    }
  }
  const auto huge = std::find_if(records.begin(), records.end(), [](const FileStats& s) { return s.language == "C"; });
  ASSERT_NE(huge, records.end());
  EXPECT_EQ(*huge, (FileStats{"C", 60000, 20000, 0, tree.path("big/huge.c")}));
}

TEST(AnalyzeFile, MessagesOfFailures) {
  TempTree tree;
  tree.write("x.unknownext", "x\n");
  tree.write("bad.rs", "\xFF\n");
  auto unknown = analyze_file(tree.path("x.unknownext"));
  // The error text may be read only once the call is known to have failed.
  ASSERT_FALSE(unknown);
  // The message names the file without its folder.
  EXPECT_EQ(unknown.error(), "Unknown file type: x.unknownext");
  auto missing = analyze_file(tree.path("gone.rs"));
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "Failed to read file: No such file or directory");
  auto invalid = analyze_file(tree.path("bad.rs"));
  ASSERT_FALSE(invalid);
  // Only the prefix is pinned, since the rest of the wording for text that is not UTF-8 is left
  // open.
  EXPECT_TRUE(invalid.error().starts_with("Failed to read file: ")) << invalid.error();
}

TEST(FileStatsJson, KeysInDeclarationOrder) {
  const Json json = file_stats_json(FileStats{"Rust", 10, 2, 3, "p/a.rs"});
  EXPECT_EQ(json.dump(), R"({"language":"Rust","lines":10,"comments":2,"blank":3,"path":"p/a.rs"})");
}

TEST(FileStatsJson, WrittenTextIsTheSerialisedObject) {
  // The rows probe what a direct writer could get wrong: quotes, backslashes and control
  // characters in the path, characters of two to four bytes, and the largest 64-bit count, whose
  // digits would change if it passed through a signed or floating type.
  const FileStats cases[] = {
      {"Rust", 10, 2, 3, "p/a.rs"},
      {"C++", 0, 0, 0, ""},
      {"Python", UINT64_MAX, UINT64_MAX - 1, 1, "q \"uoted\"\\x\t\n\x01\x7f.py"},
      {"Go", 7, 0, 7, "caf\xc3\xa9/\xe6\x9d\x8e\xf0\x9f\x99\x82.go"},
  };
  for (const FileStats& stats : cases) {
    JsonWriter writer;
    writer.begin_array();
    write_file_stats(writer, stats);
    // Written a second time so that the comma between two elements is covered as well.
    write_file_stats(writer, stats);
    writer.end_array();
    auto written = std::move(writer).finish();
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(*written, *to_compact_json(Json::array({file_stats_json(stats), file_stats_json(stats)}))) << stats.path;
  }
}

}  // namespace
}  // namespace tallyra
