#include "scan/internal/wildmatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace tallyra::internal {
namespace {

// Every sequence of up to `length` pieces.
std::vector<std::string> sequences(const std::vector<std::string>& pieces, std::size_t length) {
  std::vector<std::string> all{""};
  std::vector<std::string> last{""};
  for (std::size_t n = 0; n < length; ++n) {
    std::vector<std::string> next;
    for (const auto& head : last)
      for (const auto& piece : pieces) next.push_back(head + piece);
    all.insert(all.end(), next.begin(), next.end());
    last = std::move(next);
  }
  return all;
}

// The memoized match must give the plain recursion's answer on every pair:
// every small pattern of stars, double stars, slashes, classes, escapes and
// literals against every small path.
TEST(Wildmatch, MemoizedMatchAnswersAsThePlainRecursion) {
  const auto patterns = sequences({"a", "b", "*", "**", "/", "?", "[ab]", "\\*"}, 4);
  const auto texts = sequences({"a", "b", "/", "*"}, 5);
  std::size_t matched = 0;
  for (const auto& pattern : patterns) {
    if (!is_valid_glob(pattern)) continue;
    for (const auto& text : texts) {
      const bool plain = glob_matches(pattern, text, GlobEffort::plain);
      ASSERT_EQ(glob_matches(pattern, text, GlobEffort::memoized), plain) << pattern << " against " << text;
      ASSERT_EQ(glob_matches(pattern, text), plain) << pattern << " against " << text;
      matched += plain;
    }
  }
  EXPECT_GT(matched, 10000u);  // the table is not all misses
}

// Patterns whose plain recursion retries exponentially often: each answers
// at once (a slow match would hold the test for hours, not seconds).
TEST(Wildmatch, HostilePatternsAnswerInTimeLinearInTheirSizes) {
  const std::string a80(80, 'a');
  const struct {
    std::string pattern;
    std::string text;
    bool expected;
  } cases[] = {
      {"a*a*a*a*a*a*a*a*a*a*a*a*b", a80, false},
      {"a*a*a*a*a*a*a*a*a*a*a*a*b", a80 + "b", true},
      {"*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*c", std::string(4000, 'a'), false},
      {"**/a*a*a*a*a*a*a*a*a*a*a*a*/b", "x/" + a80 + "/" + a80 + "/c", false},
      {"**/a*a*a*a*a*a*a*a*a*a*a*a*/b", "x/" + a80 + "/b", true},
      {"a**a**a**a**a**a**a**a**a**a**a**b", a80 + "/" + a80, false},
      {"**/a*a*a*a*a*a*a*a*a*a*a*a*b", std::string(400, 'a') + "/" + std::string(12, 'a') + "b", true},
      {"?*?*?*?*?*?*?*?*?*?*?*?*?*?*?*b", a80, false},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_matches(c.pattern, c.text), c.expected) << c.pattern;
}

TEST(Wildmatch, ACancelStopsALongMatch) {
  // The first folder name makes the single stars retry without end; the
  // second matches.
  const std::string pattern = "**/a*a*a*a*a*a*a*a*a*a*a*a*b";
  const std::string text = std::string(400, 'a') + "/" + std::string(12, 'a') + "b";
  std::atomic<bool> cancel{false};
  {
    const GlobCancelScope scope(&cancel);
    EXPECT_TRUE(glob_matches(pattern, text));
    cancel = true;
    // Given up: no match, though the text matches.
    EXPECT_FALSE(glob_matches(pattern, text));
    // A short ordinary match still answers.
    EXPECT_TRUE(glob_matches("*.rs", "main.rs"));
  }
  // The scope has ended: the flag no longer applies.
  EXPECT_TRUE(glob_matches(pattern, text));
}

}  // namespace
}  // namespace tallyra::internal
