/*
 * Pins the counts of lines, comments and blank lines for small texts in several languages. One
 * table of cases serves two tests: the first counts each text in a single call, the second streams
 * it through a counter, split at each position and then byte by byte, and expects the same result.
 * Separate tests cover lines longer than the pieces they arrive in and a text of ten thousand
 * lines. Markers are looked up by language name, and a streamed count is read only after the last
 * piece has been added.
 */
#include "scan/line_counter.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

LineCounts count_as(std::string_view language, std::string_view text) {
  return count_lines(text, line_markers_of(language), block_markers_of(language));
}

// Also used by the test of long lines, which builds its texts at run time; that is why the text is
// a std::string and not a literal.
struct Case {
  const char* language;
  std::string text;
  LineCounts expected;  // lines, comments, blank
};

// Two rules are easy to miss in the rows. An empty line inside a block counts as blank, so the
// four-line JavaScript block gives 3 comments and 1 blank. A second opener on a line whose first
// block has already closed does not open a new one, so the line after it is code.
const Case kCases[] = {
    // Splitting into lines.
    {"JavaScript", "", {0, 0, 0}},
    {"JavaScript", "\n\n", {2, 0, 2}},
    {"JavaScript", "\n", {1, 0, 1}},
    {"JavaScript", "a\n", {1, 0, 0}},
    {"JavaScript", "a\n\n", {2, 0, 1}},
    {"JavaScript", "a\r\nb", {2, 0, 0}},
    {"JavaScript", "a\rb\rc", {1, 0, 0}},
    {"JavaScript", "a\r\n\r\n", {2, 0, 1}},
    // Trimming is Unicode White_Space; a byte-order mark is not white space.
    {"JavaScript", " \t\f\v\r\n", {1, 0, 1}},
    {"JavaScript", "\xC2\xA0\xE2\x80\x83\xE3\x80\x80\n", {1, 0, 1}},
    {"JavaScript", "\xC2\xA0// nbsp then comment\n", {1, 1, 0}},
    {"JavaScript", "\xE2\x80\x8B// zero width space is not white space\n", {1, 0, 0}},
    {"JavaScript", "\xEF\xBB\xBF// after a byte-order mark\n", {1, 0, 0}},
    {"JavaScript", "\xE2\x80\xA8\xE2\x81\x9F\xE1\x9A\x80\xC2\x85\n", {1, 0, 1}},
    // JavaScript blocks.
    {"JavaScript", "/* one-line */ x();", {1, 1, 0}},
    {"JavaScript", "/* one-line */ x();\ny();", {2, 1, 0}},
    {"JavaScript", "/*\ntext\n\n*/ y();\n", {4, 3, 1}},
    {"JavaScript", "x(); /* start\nend */\n", {2, 0, 0}},
    {"JavaScript", "  // indented\n///doc\n//!inner\n", {3, 3, 0}},
    {"JavaScript", "/* never closed\ncode();\n\nmore();", {4, 3, 1}},
    {"JavaScript", "/**\n * doc\n */\nf();", {4, 3, 0}},
    {"JavaScript", "/* a */ /* b\nstill code\n", {2, 1, 0}},
    // Python: the same marker opens and closes.
    {"Python", "\"\"\"\ndoc\n\"\"\"\nx = 1\n", {4, 3, 0}},
    {"Python", "\"\"\"one line\"\"\"\nx = 1\n", {2, 1, 0}},
    {"Python", "\"\"\"\"\nx = 1\n", {2, 1, 0}},
    {"Python", "\"\"\"start\n\nend\"\"\"\nx\n", {4, 2, 1}},
    {"Python", "#include\n# comment\nx = '#'\n", {3, 2, 0}},
    {"Python", "x = \"\"\"not a block\ny\n", {2, 0, 0}},
    // C.
    {"C", "/*/\nint x;\n", {2, 1, 0}},
    {"C", "# include <x>\n#define A\n", {2, 0, 0}},
    {"C", "/*\n\n\n*/", {4, 2, 2}},
    // Other markers.
    {"PHP", "# hash\n// slashes\n/* block */\necho 1;\n", {4, 3, 0}},
    {"HTML", "<!-- a\nb -->\n<p>\n", {3, 2, 0}},
    {"Shell", "#!/bin/sh\necho\n", {2, 1, 0}},
    {"Ruby", "=begin\n# c\n", {2, 1, 0}},
    {"CSS", "// not a comment in CSS\n", {1, 0, 0}},
    // No markers: zero comments, every non-blank line is code.
    {"Vue", "<!-- x -->\n// y\n\n", {3, 0, 1}},
    {"Markdown", "# Title\n\ntext\n", {3, 0, 1}},
    {"JSON", "{\n}\n", {2, 0, 0}},
    // Blocks and markers around lines and characters that the streaming
    // test below cuts at every byte.
    {"Python", "\"\"\" \"\"\"\n  x\n", {2, 1, 0}},
    {"C", "  /*/ */\n/**/\n", {2, 2, 0}},
    {"HTML", "\xE3\x80\x80<!--\xC2\xA0-->\n\xE2\x80\x83\n", {2, 1, 1}},
    {"PHP", "#a\r\n\t// b\r\n/* c\r\n*/ d\r\n", {4, 4, 0}},
};

TEST(CountLines, Cases) {
  for (const auto& c : kCases) {
    const LineCounts got = count_as(c.language, c.text);
    // The message prints the text escaped, because the rows differ mostly in bytes that cannot be
    // seen.
    EXPECT_EQ(got, c.expected) << c.language << " " << testing::PrintToString(c.text) << " got " << got.lines << "/"
                               << got.comments << "/" << got.blank;
  }
}

// Streams the text as one first piece of first_cut bytes and then pieces of piece_size. The cut
// may equal the size of the text but not exceed it, or substr throws; the piece size must be above
// zero while text remains, or the loop would not advance.
LineCounts count_in_pieces(std::string_view language, std::string_view text, std::size_t first_cut,
                           std::size_t piece_size) {
  LineCounter counter(line_markers_of(language), block_markers_of(language));
  counter.add(text.substr(0, first_cut));
  for (std::size_t at = first_cut; at < text.size(); at += piece_size) counter.add(text.substr(at, piece_size));
  // A last line without a newline still has to show in the result: "a\r\nb" is two lines.
  return counter.finish();
}

// A text handed over in pieces, cut anywhere (inside a marker, a character,
// the indentation, between "\r" and "\n"), counts as the whole text.
TEST(LineCounter, SameCountsHoweverTheTextIsCut) {
  for (const auto& c : kCases) {
    // Both ends are included: at 0 the first piece is empty, and at the full size the whole text
    // arrives in the first piece.
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      // With the text's own size as piece size, the rest arrives in one go. For the empty text
      // that size is 0, but then the loop that adds pieces is not entered.
      EXPECT_EQ(count_in_pieces(c.language, c.text, cut, c.text.size()), c.expected)
          << c.language << " " << testing::PrintToString(c.text) << " cut at " << cut;
    }
    // Here each byte is its own call, so each marker of several bytes and each "\r\n" has to be
    // recognised across calls.
    EXPECT_EQ(count_in_pieces(c.language, c.text, 0, 1), c.expected)
        << c.language << " " << testing::PrintToString(c.text) << " byte by byte";
  }
}

// Lines far longer than a piece: only their start and their closing markers
// decide, whatever lies between.
TEST(LineCounter, LinesLongerThanEveryPiece) {
  // At 100,000 bytes the filler is longer than the largest piece of 65,536, so it spans a boundary
  // at each size tried.
  const std::string filler(100000, 'x');
  const std::string spaces(100000, ' ');
  const Case cases[] = {
      {"C", "/*" + filler + "*/\ncode\n", {2, 1, 0}},
      {"C", "/*" + filler + "\nstill comment\n*/\n", {3, 3, 0}},
      {"C", "/*\n" + filler + "*/" + filler + "\ncode\n", {3, 2, 0}},
      {"C", spaces + "\t\n" + spaces + "// c\n", {2, 1, 1}},
      {"Python", "\"\"\"" + filler + "\"\"\"\nx\n", {2, 1, 0}},
      {"Python", spaces + "#" + filler, {1, 1, 0}},
      {"JavaScript", filler + "// not a comment\n", {1, 0, 0}},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {1000u, 4096u, 65536u}) {
      // The first piece is a third of the others (333, 1365 and 21,845 bytes), which moves the
      // later cuts away from multiples of the piece size.
      EXPECT_EQ(count_in_pieces(c.language, c.text, piece / 3, piece), c.expected)
          << c.language << " " << c.text.substr(0, 40) << " in pieces of " << piece;
    }
    EXPECT_EQ(count_lines(c.text, line_markers_of(c.language), block_markers_of(c.language)), c.expected);
  }
}

TEST(CountLines, LargeTextKeepsInvariant) {
  std::string text;
  // The lines repeat in threes: one opens a block, one is empty inside it, one closes it. For i
  // from 0 to 9999 that is 3334 openers, 3333 empty lines and 3333 closers, hence 3334 + 3333 =
  // 6667 comments. The last line opens a block that is not closed again.
  for (int i = 0; i < 10000; ++i) text += (i % 3 == 0) ? "/* a\n" : (i % 3 == 1) ? "\n" : "b */ c\n";
  auto counts = count_as("C", text);
  EXPECT_EQ(counts.lines, 10000u);
  // A line is counted as a comment or as blank but not as both, so the two together cannot exceed
  // the total.
  EXPECT_LE(counts.comments + counts.blank, counts.lines);
  EXPECT_EQ(counts.blank, 3333u);
  EXPECT_EQ(counts.comments, 6667u);
}

}  // namespace
}  // namespace tallyra
