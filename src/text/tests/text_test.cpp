/*
 * Table-driven tests of UTF-8 validation, lossy conversion and white space trimming. Each table
 * pairs an input with its expected result, and one loop runs all its rows.
 */
#include <gtest/gtest.h>

#include "text/utf8.h"
#include "text/white_space.h"

namespace tallyra {
namespace {

// The number of replacements depends on how far a bad sequence could still have been valid. E2 82
// is a good start cut short, so it gives one; after ED the byte A0 is already out of range, so ED
// A0 80 gives three.
TEST(Utf8, ValidationAndLossyConversion) {
  const struct {
    std::string text;
    bool valid;
    std::string lossy;
  } cases[] = {
      {"", true, ""},
      {"plain ascii text, longer than eight bytes", true, "plain ascii text, longer than eight bytes"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true, "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"a\xFF"
       "b",
       false,
       "a\xEF\xBF\xBD"
       "b"},
      {"\xC0\xAF", false, "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
      {"\xED\xA0\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
      {"\xF4\x90\x80\x80", false, "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"x\xE2\x82", false, "x\xEF\xBF\xBD"},  // truncated: one replacement
      {"\xE2\x82x", false, "\xEF\xBF\xBDx"},
      {"12345678\x80", false, "12345678\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8(c.text), c.valid) << testing::PrintToString(c.text);
    EXPECT_EQ(to_valid_utf8(c.text), c.lossy) << testing::PrintToString(c.text);
  }
}

// Trimming must match whole characters: the last byte of C3 A9 also ends U+2029 (E2 80 A9), yet it
// has to stay.
TEST(WhiteSpace, TrimBothEnds) {
  const struct {
    std::string text, trimmed;
  } cases[] = {
      {"", ""},
      {"  a b \t\n", "a b"},
      {"\xC2\xA0x\xE3\x80\x80", "x"},
      {"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"},  // zero width space is not White_Space
      {"\xEF\xBB\xBFx ", "\xEF\xBB\xBFx"},
      {" \xC2\x85\xE2\x80\xA9 ", ""},
      {"x\xC3\xA9", "x\xC3\xA9"},
      // Bytes that only look like the start of U+2000..U+200A are no space.
      {"\xE2\x80\x10x\xE2\x80\x41", "\xE2\x80\x10x\xE2\x80\x41"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << testing::PrintToString(c.text);
}

}  // namespace
}  // namespace tallyra
