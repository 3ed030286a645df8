/*
 * Checks the small text and date helpers against tables of inputs and expected results. The date
 * tests fix the UTC day and the Monday of a timestamp's week, including how both are held at the
 * ends of the years 1 to 9999. The others cover object names as text, UTF-8 validity and the
 * counting of lines. The tests share no state beyond the constants.
 */
#include "history/git/text.h"

#include <gtest/gtest.h>

#include <limits>

#include "history/diff/tree_lines.h"

namespace tallyra {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

TEST(UtcDate, DaysOfTimestamps) {
  const struct {
    std::int64_t seconds;
    const char* date;
  } cases[] = {
      {0, "1970-01-01"},
      {-1, "1969-12-31"},
      {1704148200, "2024-01-01"},  // 2024-01-02 00:30 at +02:00
      {1704067199, "2023-12-31"},  // last second before 2024
      {951782400, "2000-02-29"},
      {-62135596800, "0001-01-01"},  // first second of year 1
      {253402300799, "9999-12-31"},  // last second of year 9999
      // Outside the years 1 to 9999 the date is held at the nearest end, so
      // that later times never show earlier days.
      {-62135596801, "0001-01-01"},
      {253402300800, "9999-12-31"},  // year 10000
      {kMax, "9999-12-31"},
      {kMin, "0001-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(utc_date_string(c.seconds), c.date) << c.seconds;
}

// The key is the date of the Monday on or before the UTC day. Second 0 is a Thursday, so its week
// began three days earlier, on 1969-12-29. At the upper end, 9999-12-31 is a Friday and gives
// 9999-12-27.
TEST(UtcDate, WeekKeysAreMondays) {
  const std::int64_t monday_2024_01_01 = 1704067200;
  const struct {
    std::int64_t seconds;
    const char* key;
  } cases[] = {
      {monday_2024_01_01, "2024-01-01"},
      {monday_2024_01_01 + 6 * kDay + kDay - 1, "2024-01-01"},  // Sunday 23:59:59
      {monday_2024_01_01 + 7 * kDay, "2024-01-08"},
      {1767225600, "2025-12-29"},                                      // Thursday 2026-01-01
      {monday_2024_01_01 + 7 * kDay - 1800, "2024-01-01"},             // Sunday 23:30 UTC
      {monday_2024_01_01 + 7 * kDay + 4 * 3600 + 1800, "2024-01-08"},  // Sunday 23:30 at -05:00
      {0, "1969-12-29"},
      {-1, "1969-12-29"},
      {-62135596800, "0001-01-01"},  // year 1 starts on a Monday
      {253402300799, "9999-12-27"},
      {253402300800, "9999-12-27"},  // year 10000: the last week
      {kMax, "9999-12-27"},
      {kMin, "0001-01-01"},
  };
  for (const auto& c : cases) EXPECT_EQ(week_key(c.seconds), c.key) << c.seconds;
}

TEST(OidText, FortyLowercaseDigits) {
  git_oid id;
  ASSERT_EQ(git_oid_fromstr(&id, "00AB000000000000000000000000000000000001"), 0);
  EXPECT_EQ(oid_text(id), "00ab000000000000000000000000000000000001");
}

// Among the invalid texts, C0 AF is an overlong slash, ED A0 80 a surrogate and F4 90 80 80 lies
// past U+10FFFF. The rest are cut short, hold a stray continuation byte or start with a byte UTF-8
// does not use.
TEST(Utf8, Validity) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"", true},          {"plain", true},     {"\xC3\xA9mile", true},  {"\xF0\x9F\x98\x80", true},  {"\xFF", false},
      {"\xC3", false},     {"\xC0\xAF", false}, {"\xED\xA0\x80", false}, {"\xF4\x90\x80\x80", false}, {"a\x80", false},
      {"\xE2\x82", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.text), c.valid) << c.text;
  EXPECT_EQ(utf8_text(nullptr), std::nullopt);
  EXPECT_EQ(utf8_text("\xFF"), std::nullopt);
  EXPECT_EQ(utf8_text("ok"), "ok");
}

TEST(TextLines, LineFeedsPlusUnterminatedLastLine) {
  const struct {
    std::string text;
    std::uint64_t lines;
  } cases[] = {
      {"", 0},     {"x", 1},          {"x\ny", 2}, {"x\ny\n", 2},
      {"\n\n", 2}, {"a\r\nb\r\n", 2}, {"a\rb", 1}, {std::string("\0\n\xFF", 3), 2},
  };
  // The length is passed along, so a zero byte does not end the text: the three bytes of the last
  // case hold one line feed and one unterminated byte, which makes 2.
  for (const auto& c : cases) EXPECT_EQ(count_text_lines(c.text.data(), c.text.size()), c.lines) << c.text;
}

}  // namespace
}  // namespace tallyra
