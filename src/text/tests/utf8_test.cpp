// The scan drops any file that is not strictly valid UTF-8: the cases that
// decide it, against the shared validator.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

struct Utf8Case {
  std::string text;
  bool valid;
};

const Utf8Case kUtf8Cases[] = {
    {"", true},
    {"plain ascii text that is longer than sixteen bytes", true},
    {"caf\xC3\xA9", true},             // 2 bytes
    {"\xE2\x82\xAC euro", true},       // 3 bytes
    {"\xF0\x9F\x98\x80 smile", true},  // 4 bytes
    {"\xEF\xBB\xBF// mark", true},     // byte-order mark is valid
    {"\xED\x9F\xBF", true},            // U+D7FF, last before surrogates
    {"\xF4\x8F\xBF\xBF", true},        // U+10FFFF
    {"abc\x80", false},                // stray continuation byte
    {"\xC0\xAF", false},               // overlong '/'
    {"\xC1\xBF", false},               // overlong
    {"\xE0\x80\xAF", false},           // overlong 3-byte
    {"\xF0\x80\x80\xAF", false},       // overlong 4-byte
    {"\xED\xA0\x80", false},           // surrogate U+D800
    {"\xF4\x90\x80\x80", false},       // above U+10FFFF
    {"\xF5\x80\x80\x80", false},
    {"\xFF", false},
    {"ok \xE2\x82", false},  // truncated at the end
    {"ok \xC3( ", false},    // bad continuation
    {std::string(40, 'a') + "\xC3\xA9" + std::string(20, 'b') + "\xFE", false},
    {std::string(15, 'a') + "\x80" + std::string(15, 'a'), false},  // inside a run of ASCII
    {std::string("nul\0byte", 8), true},
    {"\xE2\x82\xAC\xE2", false},  // a lead byte alone at the end
    {"\xF0\x9F\x98", false},
    {"\xC3\xA9\xC3", false},
};

TEST(StrictUtf8, CasesThatDecideWhetherAFileIsCounted) {
  for (const auto& c : kUtf8Cases) {
    EXPECT_EQ(is_valid_utf8(c.text), c.valid) << ::testing::PrintToString(c.text);
  }
}

// The scan checks a file piece by piece: a cut inside a sequence, at any byte,
// changes nothing.
TEST(StrictUtf8, PiecesCutAnywhereGiveTheWholeTextsAnswer) {
  for (const auto& c : kUtf8Cases) {
    for (std::size_t cut = 0; cut <= c.text.size(); ++cut) {
      Utf8Checker checker;
      const bool first = checker.add(std::string_view(c.text).substr(0, cut));
      const bool second = checker.add(std::string_view(c.text).substr(cut));
      EXPECT_EQ(first && second && checker.finish(), c.valid) << ::testing::PrintToString(c.text) << " cut at " << cut;
    }
    Utf8Checker bytewise;
    bool all = true;
    for (char byte : c.text) all = bytewise.add(std::string_view(&byte, 1)) && all;
    EXPECT_EQ(all && bytewise.finish(), c.valid) << ::testing::PrintToString(c.text) << " byte by byte";
  }
}

}  // namespace
}  // namespace tallyra
