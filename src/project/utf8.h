#pragma once
// Strict UTF-8 validation: shortest forms only, no surrogates, nothing past
// U+10FFFF, no truncated sequence at the end. Pure and thread-safe; runs eight
// bytes at a time through ASCII text.
#include <cstddef>
#include <string_view>

namespace tallyra {

// Offset of the first byte that does not start or continue a well-formed
// sequence, or std::string_view::npos when the whole text is valid.
std::size_t find_invalid_utf8(std::string_view text);

inline bool is_valid_utf8(std::string_view text) {
  return find_invalid_utf8(text) == std::string_view::npos;
}

}  // namespace tallyra
