#include "project/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

constexpr auto npos = std::string_view::npos;

TEST(Utf8, FindsTheFirstInvalidByte) {
  const struct {
    std::string text;
    std::size_t expected;
  } cases[] = {
      {"", npos},
      {"plain ascii text that is longer than sixteen bytes", npos},
      {"caf\xC3\xA9", npos},                          // 2 bytes
      {"\xE2\x82\xAC euro", npos},                    // 3 bytes
      {"\xF0\x9F\x98\x80 smile", npos},               // 4 bytes
      {"\xEF\xBB\xBF// mark", npos},                  // byte-order mark is valid
      {"\xED\x9F\xBF", npos},                          // U+D7FF, last before surrogates
      {"\xF4\x8F\xBF\xBF", npos},                      // U+10FFFF
      {"abc\x80", 3},                                  // stray continuation byte
      {"\xC0\xAF", 0},                                 // overlong '/'
      {"\xC1\xBF", 0},                                 // overlong
      {"\xE0\x80\xAF", 0},                             // overlong 3-byte
      {"\xF0\x80\x80\xAF", 0},                         // overlong 4-byte
      {"\xED\xA0\x80", 0},                             // surrogate U+D800
      {"\xF4\x90\x80\x80", 0},                         // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
      {"ok \xE2\x82", 3},                              // truncated at the end
      {"ok \xC3( ", 3},                                // bad continuation
      {std::string(40, 'a') + "\xC3\xA9" + std::string(20, 'b') + "\xFE", 62},
      {std::string(15, 'a') + "\x80" + std::string(15, 'a'), 15},  // inside a 16-byte block
      {std::string("nul\0byte", 8), npos},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_invalid_utf8(c.text), c.expected) << ::testing::PrintToString(c.text);
    EXPECT_EQ(is_valid_utf8(c.text), c.expected == npos);
  }
}

}  // namespace
}  // namespace tallyra
