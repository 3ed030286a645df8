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

// Bytes at the end of `text` that begin a sequence the text cuts short: a
// lead byte and fewer continuation bytes than it announces (0 to 3). A reader
// that gets a text in pieces holds these back until the next piece.
std::size_t utf8_cut_tail(std::string_view text);

// Validates a text that arrives in pieces, cut anywhere: the answer is
// is_valid_utf8 of the whole, while only a cut sequence is held between
// pieces. Not thread-safe; one text per object.
class Utf8Checker {
 public:
  // False once the text so far cannot be valid.
  bool add(std::string_view piece);
  // Whether the whole text was valid (no sequence left unfinished).
  bool finish();

 private:
  unsigned char held_[4] = {};
  std::size_t held_size_ = 0;
  bool valid_ = true;
};

// `text` with each maximal invalid subsequence replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

}  // namespace tallyra
