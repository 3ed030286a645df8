#pragma once
// UTF-8 validation and lossy conversion.
#include <cstddef>
#include <string>
#include <string_view>

namespace tallyra {

// Length of the valid UTF-8 sequence starting at `p`, or 0 when the bytes
// there are not a valid sequence (overlong forms, surrogates and values over
// U+10FFFF are invalid).
std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end);

bool is_valid_utf8(std::string_view text);

// `text` with each maximal invalid subsequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace tallyra
