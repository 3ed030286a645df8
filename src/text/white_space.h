#pragma once
// The Unicode White_Space property on UTF-8 text, with an ASCII fast path.
// The set is fixed by the standard: U+0009..000D, 0020, 0085, 00A0, 1680,
// 2000..200A, 2028, 2029, 202F, 205F, 3000.
#include <cstddef>
#include <string_view>

namespace tallyra {

// The length of a White_Space character whose first byte is `c`, or 0 when
// no White_Space character starts with it.
inline std::size_t white_space_length_of_lead(unsigned char c) {
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c == 0xC2) return 2;
  return c >= 0xE1 && c <= 0xE3 ? 3 : 0;
}

// Bytes that can start a White_Space character.
inline bool may_start_white_space(unsigned char c) { return white_space_length_of_lead(c) != 0; }

// Length of the White_Space character that starts at `p` (before `end`), or 0.
inline std::size_t white_space_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  const std::size_t left = static_cast<std::size_t>(end - p);
  if (c == 0xC2) return (left >= 2 && (p[1] == 0x85 || p[1] == 0xA0)) ? 2 : 0;
  if (left < 3) return 0;
  if (c == 0xE1) return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;
  if (c == 0xE2) {
    if (p[1] == 0x80) return ((p[2] >= 0x80 && p[2] <= 0x8A) || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF) ? 3 : 0;
    if (p[1] == 0x81) return p[2] == 0x9F ? 3 : 0;
    return 0;
  }
  if (c == 0xE3) return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
  return 0;
}

// `text` without White_Space at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace tallyra
