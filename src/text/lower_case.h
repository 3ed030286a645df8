#pragma once
#include <string>
#include <string_view>

namespace tallyra {

// Full Unicode lower-case mapping of UTF-8 text (one code point may become
// several, as U+0130 does). ASCII text takes a fast path. Invalid UTF-8 is
// lowered byte-wise for its ASCII letters only.
std::string unicode_lower_case(std::string_view text);

}  // namespace tallyra
