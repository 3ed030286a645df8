#pragma once
// Text forms of git values: ids, UTC dates and week keys, and the UTF-8 checks
// that decide whether a name or an email is usable text.
#include <git2/oid.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace tallyra {

// The text of a C string from libgit2, or absent when there is none or it is
// not valid UTF-8.
std::optional<std::string> utf8_text(const char* text);

// 40 lowercase hexadecimal digits.
std::string oid_text(const git_oid& id);

// Days since 1970-01-01 of the UTC day holding `seconds`, held within the
// years 1 to 9999: a later time never has an earlier day, and every day has
// a four-digit year (git itself shows year 10000 and beyond with more digits,
// which the page's date parsing does not take).
std::int64_t utc_day_number(std::int64_t seconds);

// "%Y-%m-%d" of a day number in the years 1 to 9999.
std::string day_text(std::int64_t day_number);

// "%Y-%m-%d" of the UTC day holding `seconds`; "0001-01-01" before the year 1,
// "9999-12-31" after the year 9999.
std::string utc_date_string(std::int64_t seconds);

// "%Y-%m-%d" of the Monday on or before the UTC day holding `seconds` (held
// within the years 1 to 9999 as above). 0001-01-01 is a Monday, so going back
// never leaves the supported years.
std::string week_key(std::int64_t seconds);

}  // namespace tallyra
