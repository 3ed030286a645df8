/*
 * Checks the expression matcher that decides which files a scan leaves out, and the filter that
 * answers for it along a walk. The matcher is first held to fixed answers: for single relative
 * paths, for the default expressions, and for whole folders that a walk could skip. The filter is
 * then run over one sequence of paths, with the matcher itself as the reference at each step.
 */
#include "scan/exclusion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/scan_settings.h"

namespace tallyra {
namespace {

// With "gen" and "!src", src/gen/x.rs has no line for x.rs, then gen matches and excludes it
// before src is reached. Swapping the two lines changes nothing, because they match at different
// levels. A "!" line for a file also wins over its excluded folder, unlike in git.
TEST(ExclusionMatcher, JudgesFilesLevelByLevel) {
  const struct {
    std::vector<std::string> expressions;
    const char* relative;
    bool excluded;
  } cases[] = {
      {{"node_modules"}, "node_modules/a/b/index.js", true},
      {{"node_modules"}, "web/node_modules/x.js", true},
      {{"node_modules"}, "node_modules", true},  // a file of that name
      {{"node_modules"}, "Node_Modules/x.js", false},
      {{"node_modules"}, "my_node_modules/x.js", false},
      {{"build"}, "a/b/build/c/x.rs", true},
      {{"/build"}, "build/x.rs", true},
      {{"/build"}, "a/build/x.rs", false},
      {{"a/build"}, "a/build/x.rs", true},
      {{"a/build"}, "z/a/build/x.rs", false},
      {{"*lib*"}, "calibrate.py", true},
      {{"*lib*"}, "src/lib.rs", true},
      {{"*lib*"}, "library/x.rs", true},
      {{"*lib*"}, "src/main.rs", false},
      {{"*lock.*"}, "package-lock.json", true},
      {{"*lock.*"}, "yarn.lock", false},
      // The last matching line of a level wins.
      {{"build", "!build"}, "build/x.rs", false},
      {{"!build", "build"}, "build/x.rs", true},
      // The nearest level that matches decides: the file before its folders.
      {{"build", "!keep.rs"}, "build/keep.rs", false},
      {{"build", "!keep.rs"}, "build/other.rs", true},
      {{"!src", "gen"}, "src/gen/x.rs", true},
      {{"gen", "!src"}, "src/gen/x.rs", true},
      {{"src", "!gen"}, "src/gen/x.rs", false},
      {{"*.rs", "!src"}, "src/x.rs", true},
      // Folder-only expressions never match the file itself.
      {{"out/"}, "out", false},
      {{"out/"}, "out/x.rs", true},
      // Trimming, blanks and comments.
      {{"  dist  "}, "dist/x.js", true},
      {{"\xC2\xA0"
        "dist\t"},
       "dist/x.js",
       true},
      {{"   ", "", "# dist", "  #dist"}, "dist/x.js", false},
      {{"[bad", "dist"}, "dist/x.js", true},
      {{"dist"}, "", false},
  };
  for (const auto& c : cases) {
    const ExclusionMatcher matcher(c.expressions);
    // All cases share this line, so the message has to name the expressions and the path to tell
    // which one failed.
    EXPECT_EQ(matcher.excludes(c.relative), c.excluded) << ::testing::PrintToString(c.expressions) << " " << c.relative;
  }
}

TEST(ExclusionMatcher, DefaultExpressions) {
  const ExclusionMatcher matcher(default_scan_settings().excluded_expressions);
  for (const char* path : {".git/config", "a/.git/hooks/x.sh", "node_modules/x.js", "CMakeFiles/a.c",
                           "src/__pycache__/a.py", "x/lib/a.rs", "Cargo.lock.json", "calibrate.py"}) {
    EXPECT_TRUE(matcher.excludes(path)) << path;
  }
  // Cargo.lock stays because "*lock.*" needs a dot after "lock", which Cargo.lock.json above has.
  for (const char* path : {"src/main.rs", "yarn.lock", "Cargo.lock", "docs/index.md", ".eslintrc.js"}) {
    EXPECT_FALSE(matcher.excludes(path)) << path;
  }
}

// A folder may be skipped when it is excluded and the set has no "!" line. With "!keep.js" the
// answer for node_modules is false, since node_modules/keep.js would be kept and the walk has to
// reach it.
TEST(ExclusionMatcher, PrunesOnlyWhenNothingCanBeKept) {
  const ExclusionMatcher plain(std::vector<std::string>{"node_modules", "*.log"});
  EXPECT_TRUE(plain.excludes_everything_below("a/node_modules"));
  EXPECT_FALSE(plain.excludes_everything_below("a/src"));
  const ExclusionMatcher with_whitelist(std::vector<std::string>{"node_modules", "!keep.js"});
  EXPECT_FALSE(with_whitelist.excludes_everything_below("node_modules"));
  EXPECT_FALSE(ExclusionMatcher(std::vector<std::string>{}).excludes_everything_below("x"));
}

}  // namespace
}  // namespace tallyra

namespace tallyra {
namespace {

// The filter remembers the last folder's verdict; it must answer exactly as
// the matcher, also when the walk comes back to a folder or goes deeper.
TEST(ExclusionFilter, AnswersAsTheMatcherAlongAWalk) {
  const std::vector<std::vector<std::string>> expression_sets = {
      {"build", "!keep.rs"}, {"src", "!gen"}, {"gen", "!src"}, {"*lib*", "/out"}, {}, {"!a", "b"}};
  // The order matters: under "build" and "!keep.rs", a/build/y.rs is excluded and the next path,
  // a/z.rs, is kept, so a verdict left over from a/build would fail there.
  const std::vector<std::string> walk = {
      "a/x.rs",   "a/build/keep.rs", "a/build/y.rs", "a/z.rs",   "src/gen/x.rs", "src/gen/keep.rs", "src/x.rs",
      "out/a.rs", "x/out/a.rs",      "lib.rs",       "b/a/c.rs", "b/a/keep.rs",  "top.rs",          "a/b/c.rs"};
  for (const auto& expressions : expression_sets) {
    // Matcher and filter are new for each set, so no remembered verdict crosses from one set to
    // the next.
    const ExclusionMatcher matcher(expressions);
    ExclusionFilter filter(matcher);
    for (const auto& path : walk) {
      EXPECT_EQ(filter.excludes(path), matcher.excludes(path)) << ::testing::PrintToString(expressions) << " " << path;
    }
  }
}

}  // namespace
}  // namespace tallyra
