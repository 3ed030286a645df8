// Our matcher against git itself: the same rules and the same paths in a real
// folder, asked of `git check-ignore --no-index`.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/testing/temp_tree.h"
#include "scan/gitignore.h"

namespace tallyra {
namespace {

using testing::TempTree;

// A path is ignored when a folder above it is (a pruned folder cannot be
// re-entered), or else when its own last matching line is not a negation.
bool ignored_with_pruning(const Gitignore& matcher, std::string_view path, bool is_dir) {
  // Each slash ends one folder prefix: for a/b/c.rs the loop asks about a, then a/b, both as
  // folders. A path without a slash goes straight to the final check.
  for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
    // The outermost ignored folder settles the answer. With "build/" and "!build/keep.rs",
    // build/keep.rs is ignored here at build, and its own negation is not consulted.
    if (matcher.matched(path.substr(0, slash), true).is_ignore()) return true;
  }
  return matcher.matched(path, is_dir).is_ignore();
}

// Binary mode keeps the NUL separators as they are. A file that cannot be opened gives an empty
// string.
std::string read_all(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table holds no expected answers: git's verdict on real files is the expectation, and the
// matcher is given the same lines in memory. The test therefore needs a git command that the shell
// can find.
TEST(GitignoreAgainstGit, SameAnswersAsCheckIgnore) {
  const struct {
    std::vector<std::string> lines;
    std::string path;
    // Decides whether the path is created as a folder or as a file. Git finds this out from the
    // disk, while the matcher is told; it matters for rules such as "foo/", which ignores a folder
    // foo but not a file foo.
    bool is_dir;
  } cases[] = {
      {{"foo"}, "foo", false},
      {{"foo"}, "a/b/foo", false},
      {{"foo"}, "foo/x.rs", false},
      {{"foo"}, "foobar", false},
      {{"/foo"}, "foo", false},
      {{"/foo"}, "a/foo", false},
      {{"a/b"}, "a/b", false},
      {{"a/b"}, "x/a/b", false},
      {{"foo/"}, "foo", false},
      {{"foo/"}, "foo", true},
      {{"foo/"}, "x/foo/y.rs", false},
      {{"*.rs"}, "x/y/b.rs", false},
      {{"*.rs"}, "a.rsx", false},
      {{"/*.c"}, "a.c", false},
      {{"/*.c"}, "x/a.c", false},
      {{"doc/*.txt"}, "doc/a.txt", false},
      {{"doc/*.txt"}, "doc/x/a.txt", false},
      {{"foo/*"}, "foo/a/b", false},
      {{"a*/b"}, "abc/b", false},
      {{"a*/b"}, "a/x/b", false},
      {{"?.c"}, "a.c", false},
      {{"?.c"}, "ab.c", false},
      {{"[abc].py"}, "b.py", false},
      {{"[abc].py"}, "d.py", false},
      {{"[a-c]x"}, "bx", false},
      {{"[!a]x"}, "ax", false},
      {{"[!a]x"}, "bx", false},
      {{"[^a]x"}, "bx", false},
      {{"[]]x"}, "]x", false},
      {{"[[:digit:]]*"}, "1a", false},
      {{"[[:digit:]]*"}, "a1", false},
      {{"[[:upper:]][[:lower:]]"}, "Ab", false},
      {{"x[a-]"}, "x-", false},
      {{"[abc"}, "[abc", false},
      {{"**/logs"}, "logs", true},
      {{"**/logs"}, "a/b/logs/x.txt", false},
      {{"logs/**"}, "logs", true},
      {{"logs/**"}, "logs/x/y", false},
      {{"a/**/b"}, "a/b", false},
      {{"a/**/b"}, "a/x/y/b", false},
      {{"a/**/b"}, "a/xb", false},
      {{"ab**cd"}, "abxcd", false},
      {{"**"}, "any/thing", false},
      {{"a/**/*.rs"}, "a/m/n.rs", false},
      {{"**/b/*.rs"}, "a/b/c/n.rs", false},
      {{"*.log", "!keep.log"}, "keep.log", false},
      {{"*.log", "!keep.log"}, "x.log", false},
      {{"build", "!build"}, "build/a.rs", false},
      {{"build/", "!build/keep.rs"}, "build/keep.rs", false},
      {{"*", "!*.rs", "!*/"}, "x/a.rs", false},
      {{"*", "!*.rs", "!*/"}, "x/b.txt", false},
      {{"\\#hash"}, "#hash", false},
      {{"#hash"}, "#hash", false},
      {{"\\!bang"}, "!bang", false},
      {{"trail   "}, "trail", false},
      {{"sp\\ "}, "sp ", false},
      {{"a\\*b"}, "a*b", false},
      {{"a\\*b"}, "axb", false},
      {{"node_modules"}, "node_modules/pkg/index.js", false},
      {{"node_modules"}, "Node_Modules/index.js", false},
      {{"*lib*"}, "lib.rs", false},
      {{"*lib*"}, "calibrate.py", false},
      {{"*lib*"}, "library/x.rs", false},
      {{"*lib*"}, "lab.rs", false},
      {{"*lock.*"}, "package-lock.json", false},
      {{"*lock.*"}, "yarn.lock", false},
      {{"*lock.*"}, "deep/pnpm-lock.yaml", false},
      // Less common shapes.
      {{"**/foo/**"}, "x/foo/y/z.rs", false},
      {{"**/foo/**"}, "foo/z.rs", false},
      {{"foo/**/"}, "foo/a/b.rs", false},
      {{"foo/**/"}, "foo/b.rs", false},
      {{"a/**b"}, "a/xb", false},
      {{"a/**b"}, "a/x/b", false},
      {{"**foo"}, "x/afoo", false},
      {{"foo**/bar"}, "fooz/bar", false},
      {{"foo**/bar"}, "foo/x/bar", false},
      {{"fo?**/bar"}, "foo/x/bar", false},
      {{"/foo**/bar"}, "foo/x/y/bar", false},
      {{"a/b**"}, "a/bc/d", false},
      {{"a/b**"}, "a/b", false},
      {{"*/"}, "d/f.rs", false},
      {{"*/"}, "f.rs", false},
      {{"/a/*/b"}, "a/x/b", false},
      {{"/a/*/b"}, "a/x/y/b", false},
      {{"a[/]b"}, "a/b", false},
      {{"\\[x\\]"}, "[x]", false},
      {{"a?c"}, "abc", false},
      {{"*.[ch]"}, "m.h", false},
      {{"*.[ch]"}, "m.o", false},
      {{"**/*.min.js"}, "w/x/app.min.js", false},
      {{"*.min.js", "!vendor/*.min.js"}, "vendor/a.min.js", false},
      {{"*.min.js", "!vendor/*.min.js"}, "x/vendor/a.min.js", false},
      {{"[!a-c]*"}, "b1", false},
      {{"[!a-c]*"}, "d1", false},
      {{"x[[:space:]]y"}, "x y", false},
      {{"x[[:alpha:]-]"}, "x-", false},
      {{"a\\"}, "a", false},
      {{"tab\t"}, "tab\t", false},
  };

  TempTree tree;
  // Git looks in these places for the user's own configuration and ignore rules. Pointing them at
  // the temporary folder and turning off the system configuration keeps such rules from changing
  // the answers. This has to come before the first git command, which inherits the environment.
  setenv("HOME", tree.path().c_str(), 1);
  setenv("XDG_CONFIG_HOME", tree.path().c_str(), 1);
  setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
  const std::string repo = tree.path("repo");
  tree.mkdir("repo");
  ASSERT_EQ(std::system(("git init -q '" + repo + "'").c_str()), 0);

  // Each case lives in its own folder with its own ignore file.
  std::string queries;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // A .gitignore governs its own folder and what lies below, so cases cannot affect each other.
    // It also anchors "/foo" at that folder: case 5 asks git about c5/a/foo, while the matcher
    // sees a/foo.
    const std::string folder = "repo/c" + std::to_string(i) + "/";
    std::string rules;
    for (const auto& line : cases[i].lines) rules += line + "\n";
    tree.write(folder + ".gitignore", rules);
    if (cases[i].is_dir)
      tree.mkdir(folder + cases[i].path);
    else
      tree.write(folder + cases[i].path, "x\n");
    // The zero byte is added as a char, since the literal "\0" would append nothing. It ends each
    // query, as -z expects.
    queries += "c" + std::to_string(i) + "/" + cases[i].path + '\0';
  }
  tree.write("queries", queries);
  // -C makes the repository the working folder, so the relative queries resolve there. With -z git
  // also prints names unquoted, which lets a name ending in a tab compare byte for byte.
  const std::string command = "git -C '" + repo + "' check-ignore --no-index -z --stdin < '" + tree.path("queries") +
                              "' > '" + tree.path("answers") + "'";
  const int status = std::system(command.c_str());
  // check-ignore exits with 0 when some path is ignored, 1 when none is, and 128 on a fatal error.
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) <= 1) << command;

  std::set<std::string> ignored_by_git;
  std::stringstream answers(read_all(tree.path("answers")));
  // Git prints back just the ignored paths, spelled as they were asked, so a path missing from the
  // set counts as not ignored.
  for (std::string path; std::getline(answers, path, '\0');) ignored_by_git.insert(path);

  for (std::size_t i = 0; i < std::size(cases); ++i) {
    GitignoreBuilder builder;
    // The result of add_line is dropped, so a refused rule would not stop the test; the comparison
    // with git below judges its effect.
    for (const auto& line : cases[i].lines) (void)builder.add_line(line);
    const Gitignore matcher = std::move(builder).build();
    const bool git = ignored_by_git.count("c" + std::to_string(i) + "/" + cases[i].path) > 0;
    EXPECT_EQ(ignored_with_pruning(matcher, cases[i].path, cases[i].is_dir), git)
        << "lines " << ::testing::PrintToString(cases[i].lines) << " path " << cases[i].path;
  }
  // The table must exercise both answers.
  EXPECT_GT(ignored_by_git.size(), 10u);
  // More than ten cases must be ignored and more than ten must not be, which catches a run where
  // git gave one answer for everything. The subtraction is unsigned, so the table must keep at
  // least ten cases.
  EXPECT_LT(ignored_by_git.size(), std::size(cases) - 10);
}

}  // namespace
}  // namespace tallyra
