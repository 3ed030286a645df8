/*
 * Turns libgit2 strings, ids and times into text. Times go from seconds to a clamped day number,
 * then through a calendar conversion to a printed date; week keys step back to Monday on the day
 * number before printing. Clamping comes first, so the year always fits four digits.
 */
#include "history/git/text.h"

#include "text/utf8.h"

#include <algorithm>
#include <cstdio>

namespace tallyra {
namespace {

// Day numbers of 0001-01-01 and 9999-12-31 relative to 1970-01-01.
constexpr std::int64_t kFirstDay = -719162;
constexpr std::int64_t kLastDay = 2932896;
constexpr std::int64_t kSecondsPerDay = 86400;

struct CivilDate {
  std::int64_t year;
  unsigned month;
  unsigned day;
};

// Proleptic Gregorian date of a day number (days since 1970-01-01), exact
// over the whole int64 day range used here.
CivilDate civil_from_days(std::int64_t z) {
  // Day 0 becomes 0000-03-01: with years starting in March, the leap day comes last. Day 0 of 1970
  // gives 719468, so era 4, day 135080 of it, year 369 and day 306 of that year, which is 1
  // January 1970.
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {m <= 2 ? y + 1 : y, m, d};
}

// Rounds down where `/` rounds toward zero: second -1 belongs to day -1, not day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

}  // namespace

std::optional<std::string> utf8_text(const char* text) {
  if (!text) return std::nullopt;
  std::string_view view(text);
  if (!is_valid_utf8(view)) return std::nullopt;
  return std::string(view);
}

std::string oid_text(const git_oid& id) {
  // One byte beyond the digits holds the terminating NUL that `git_oid_tostr` writes.
  char buffer[GIT_OID_HEXSZ + 1];
  git_oid_tostr(buffer, sizeof buffer, &id);
  return std::string(buffer, GIT_OID_HEXSZ);
}

std::int64_t utc_day_number(std::int64_t seconds) {
  return std::clamp(floor_div(seconds, kSecondsPerDay), kFirstDay, kLastDay);
}

std::string day_text(std::int64_t day_number) {
  const CivilDate date = civil_from_days(day_number);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02u", static_cast<int>(date.year), date.month, date.day);
  return buffer;
}

std::string utc_date_string(std::int64_t seconds) { return day_text(utc_day_number(seconds)); }

std::string week_key(std::int64_t seconds) {
  const std::int64_t day = utc_day_number(seconds);
  // Day 0 (1970-01-01) was a Thursday, so day + 3 counts from a Monday.
  const std::int64_t days_since_monday = (day + 3) - floor_div(day + 3, 7) * 7;
  // For day 0 the remainder is 3, which gives day -3, Monday 1969-12-29.
  return day_text(day - days_since_monday);
}

}  // namespace tallyra
