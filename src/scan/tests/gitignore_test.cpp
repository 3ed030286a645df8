/*
 * Checks how lists of ignore lines decide about a path. The table test feeds lines to a builder,
 * turns it into a matcher and compares the verdict for one path and folder flag with one of three
 * outcomes. The other tests look at which lines are refused, which pattern is reported as the
 * deciding one, and how the bytes of a whole file become lines. The order is fixed: add the lines,
 * then build, then match, because building consumes the builder.
 */
#include "scan/gitignore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tallyra {
namespace {

Gitignore build(const std::vector<std::string>& lines) {
  GitignoreBuilder builder;
  // The result is dropped on purpose: some cases hold a malformed line, and the remaining lines of
  // the same case must still take effect.
  for (const auto& line : lines) (void)builder.add_line(line);
  // build() is called on an rvalue, so the builder is given up here and a second matcher needs a
  // new one.
  return std::move(builder).build();
}

// Unscoped so that the table rows can use the bare names. A path that no line matches gives none,
// which is not the same as keep, where a "!" line was the last to match.
enum Expect { none, ignore, keep };

Expect outcome(const GitignoreMatch& match) { return match.is_ignore() ? ignore : match.is_whitelist() ? keep : none; }

// One level of rules against one path: which line (if any) decides.
TEST(Gitignore, MatchesOnePathAtOneLevel) {
  // Each row is one rule list and one path. With "*.log" then "!keep.log", keep.log fits both
  // lines and the later one decides, so the outcome is keep; with the two lines swapped it is
  // ignore.
  const struct {
    std::vector<std::string> lines;
    const char* path;
    bool is_dir;
    Expect expected;
  } cases[] = {
      // Names without a slash match at any depth; files and folders alike.
      {{"foo"}, "foo", false, ignore},
      {{"foo"}, "a/b/foo", true, ignore},
      {{"foo"}, "foobar", false, none},
      {{"foo"}, "Foo", false, none},
      // Anchoring by a leading or inner slash.
      {{"/foo"}, "foo", false, ignore},
      {{"/foo"}, "a/foo", false, none},
      {{"a/b"}, "a/b", false, ignore},
      {{"a/b"}, "x/a/b", false, none},
      // Folder-only patterns.
      {{"foo/"}, "foo", false, none},
      {{"foo/"}, "foo", true, ignore},
      {{"foo/"}, "x/foo", true, ignore},
      {{"a/foo/"}, "a/foo", true, ignore},
      // '*', '?', classes.
      {{"*.rs"}, "x/y/b.rs", false, ignore},
      {{"*.rs"}, "a.rsx", false, none},
      {{"/*.c"}, "x/a.c", false, none},
      {{"doc/*.txt"}, "doc/a.txt", false, ignore},
      {{"doc/*.txt"}, "doc/x/a.txt", false, none},
      {{"a*/b"}, "abc/b", false, ignore},
      {{"a*/b"}, "a/x/b", false, none},
      {{"?.c"}, "a.c", false, ignore},
      {{"?.c"}, "ab.c", false, none},
      {{"a?b"}, "a/b", false, none},
      {{"[abc].py"}, "b.py", false, ignore},
      {{"[abc].py"}, "d.py", false, none},
      {{"[a-c]x"}, "bx", false, ignore},
      {{"[!a]x"}, "ax", false, none},
      {{"[!a]x"}, "bx", false, ignore},
      {{"[^a]x"}, "bx", false, ignore},
      {{"[]]x"}, "]x", false, ignore},
      {{"[[:digit:]]*"}, "1a", false, ignore},
      {{"[[:digit:]]*"}, "a1", false, none},
      {{"x[a-]"}, "x-", false, ignore},
      // '**' in its three positions, and elsewhere as '*'.
      {{"**/logs"}, "logs", true, ignore},
      {{"**/logs"}, "a/b/logs", true, ignore},
      {{"logs/**"}, "logs", true, none},
      {{"logs/**"}, "logs/x/y", false, ignore},
      {{"a/**/b"}, "a/b", false, ignore},
      {{"a/**/b"}, "a/x/y/b", false, ignore},
      {{"a/**/b"}, "a/xb", false, none},
      {{"ab**cd"}, "abxcd", false, ignore},
      {{"**"}, "any/thing", false, ignore},
      {{"a/**/*.rs"}, "a/m/n.rs", false, ignore},
      {{"foo**/bar"}, "foo/x/bar", false, ignore},  // "**" after plain text, as git reads it
      {{"**/b/*.rs"}, "a/b/n.rs", false, ignore},
      {{"**/b/*.rs"}, "a/b/c/n.rs", false, none},
      // Negation and last match wins.
      {{"*.log", "!keep.log"}, "keep.log", false, keep},
      {{"*.log", "!keep.log"}, "x.log", false, ignore},
      {{"!keep.log", "*.log"}, "keep.log", false, ignore},
      {{"build", "!build"}, "build", true, keep},
      // Escapes, comments and trailing spaces.
      {{"\\#hash"}, "#hash", false, ignore},
      {{"#hash"}, "#hash", false, none},
      {{"\\!bang"}, "!bang", false, ignore},
      {{"trail   "}, "trail", false, ignore},
      {{"sp\\ "}, "sp ", false, ignore},
      {{"sp\\ "}, "sp", false, none},
      {{"a\\*b"}, "a*b", false, ignore},
      {{"a\\*b"}, "axb", false, none},
      // Malformed lines are dropped, the others still apply.
      {{"[abc", "*.rs"}, "[abc", false, none},
      {{"[abc", "*.rs"}, "a.rs", false, ignore},
      {{"bad\\"}, "bad", false, none},
      {{"[[:nope:]]"}, "a", false, none},
      // The default expressions.
      {{"*lib*"}, "lib.rs", false, ignore},
      {{"*lib*"}, "calibrate.py", false, ignore},
      {{"*lib*"}, "library", true, ignore},
      {{"*lib*"}, "lab.rs", false, none},
      {{"*lock.*"}, "package-lock.json", false, ignore},
      {{"*lock.*"}, "yarn.lock", false, none},
  };
  for (const auto& c : cases) {
    // A new matcher for each row, so that no rule carries over from the row before.
    const Gitignore matcher = build(c.lines);
    EXPECT_EQ(outcome(matcher.matched(c.path, c.is_dir)), c.expected)
        << "lines {" << ::testing::PrintToString(c.lines) << "} path " << c.path;
  }
}

TEST(Gitignore, ReportsTheDecidingLineAndDroppedLines) {
  GitignoreBuilder builder;
  EXPECT_TRUE(builder.add_line("*.rs"));
  // A comment or an empty line is accepted although it adds no pattern; false is kept for lines
  // that cannot be read as a pattern.
  EXPECT_TRUE(builder.add_line("# comment"));
  EXPECT_TRUE(builder.add_line(""));
  EXPECT_FALSE(builder.add_line("[oops"));
  // Nothing is left to match once the negation mark is taken off, so the line is refused like the
  // unclosed class above.
  EXPECT_FALSE(builder.add_line("!"));
  EXPECT_TRUE(builder.add_line("!main.rs"));
  // Refused lines are kept as they were written and in the order they were added.
  EXPECT_EQ(builder.dropped(), (std::vector<std::string>{"[oops", "!"}));
  const Gitignore matcher = std::move(builder).build();
  // Of the six lines two were refused, and the comment and the empty line left no pattern, which
  // leaves "*.rs" and "!main.rs".
  EXPECT_EQ(matcher.patterns().size(), 2u);
  EXPECT_TRUE(matcher.has_whitelist());
  const auto match = matcher.matched("src/main.rs", false);
  ASSERT_TRUE(match.is_whitelist());
  // The path fits both patterns, and the reported one is the later. Its original text still has
  // the "!" that the matching itself does not use.
  EXPECT_EQ(match.pattern->original, "!main.rs");
}

TEST(Gitignore, ReadsFileContents) {
  GitignoreBuilder builder;
  // One text with a byte-order mark, a "\r\n" ending, a comment, an empty line and a last line
  // without a newline. If the mark or the "\r" stayed in the first pattern, a.o would not match.
  builder.add_file_contents("\xEF\xBB\xBF*.o\r\n# note\n\n/out\nlast");
  const Gitignore matcher = std::move(builder).build();
  EXPECT_TRUE(matcher.matched("a.o", false).is_ignore());
  EXPECT_TRUE(matcher.matched("out", true).is_ignore());
  EXPECT_TRUE(matcher.matched("x/last", false).is_ignore());
  // The leading slash ties "/out" to the top level, while "last" has no slash and so matches below
  // x as well.
  EXPECT_TRUE(matcher.matched("x/out", true).is_none());
  EXPECT_FALSE(matcher.has_whitelist());
}

}  // namespace
}  // namespace tallyra
