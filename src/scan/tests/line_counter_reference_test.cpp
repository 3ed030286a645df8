// The fast line counter against a plain, line-by-line reading of the rules,
// on many generated texts: long and short lines across the 64-byte blocks the
// counter works in, indentation of every kind, markers in and out of place.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "scan/line_counter.h"
#include "scan/tests/line_counter_reference.h"

namespace tallyra {
namespace {

// Each generated text is compared twice, once counted whole and once streamed in pieces. The
// generator has a fixed seed, so a failing text comes up again on the next run.
TEST(CountLinesAgainstReference, GeneratedTexts) {
  // Each fragment is complete UTF-8, so whatever order they are joined in, the text stays valid,
  // as the reference requires. The newline is listed three times to make line ends more frequent,
  // and a lone "\r" can land before a "\n" and form a pair.
  const char* fragments[] = {" ",
                             "    ",
                             "        ",
                             "\t",
                             "\xC2\xA0",
                             "\xE2\x80\x83",
                             "\xE3\x80\x80",
                             "//",
                             "#",
                             "/*",
                             "*/",
                             "\"\"\"",
                             "<!--",
                             "-->",
                             "x",
                             "code();",
                             "some longer words of code here",
                             "\n",
                             "\n",
                             "\n",
                             "\r\n",
                             "\r",
                             "\xEF\xBB\xBF",
                             "\xE2\x80\x8B",
                             "\xC3\xA9",
                             "\f",
                             "\v"};
  std::mt19937 random(1234);
  // The languages differ in kind: Python opens and closes a block with the same marker, PHP has
  // two line markers besides its block, and Vue has no markers.
  for (const char* language : {"C", "Python", "HTML", "Vue", "Shell", "PHP"}) {
    const auto markers = line_markers_of(language);
    const auto block = block_markers_of(language);
    for (int round = 0; round < 400; ++round) {
      std::string text;
      // Between 0 and 299 fragments, so the empty text can come up too.
      const int pieces = static_cast<int>(random() % 300);
      for (int i = 0; i < pieces; ++i) text += fragments[random() % std::size(fragments)];
      const LineCounts expected = testing::reference_line_counts(text, markers, block);
      const LineCounts actual = count_lines(text, markers, block);
      ASSERT_EQ(actual, expected) << language << " text " << ::testing::PrintToString(text) << " expected "
                                  << expected.lines << "/" << expected.comments << "/" << expected.blank << " got "
                                  << actual.lines << "/" << actual.comments << "/" << actual.blank;
      // The same text in pieces of random sizes.
      LineCounter counter(markers, block);
      for (std::size_t at = 0; at < text.size();) {
        // A piece has 1 to 80 bytes, so it can be shorter or longer than a 64-byte block and can
        // end inside a marker or a character. The last step may carry the position past the end of
        // the text; substr shortens that piece and the loop stops.
        const std::size_t size = 1 + random() % 80;
        counter.add(std::string_view(text).substr(at, size));
        at += size;
      }
      ASSERT_EQ(counter.finish(), expected) << language << " in pieces: " << ::testing::PrintToString(text);
    }
  }
}

}  // namespace
}  // namespace tallyra
