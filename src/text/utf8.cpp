#include "text/utf8.h"

#include <cstddef>
#include <cstring>

namespace tallyra {
namespace {

// Valid range of the second byte for a lead byte; later bytes are 80..BF.
struct SecondByteRange {
  unsigned char low, high;
};

SecondByteRange second_byte_range(unsigned char lead) {
  if (lead == 0xE0) return {0xA0, 0xBF};
  if (lead == 0xED) return {0x80, 0x9F};
  if (lead == 0xF0) return {0x90, 0xBF};
  if (lead == 0xF4) return {0x80, 0x8F};
  return {0x80, 0xBF};
}

std::size_t expected_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Bytes of the longest prefix at `p` that could still begin a valid sequence
// (at least 1): the maximal subpart replaced by one U+FFFD.
std::size_t invalid_prefix_length(const unsigned char* p, const unsigned char* end) {
  const std::size_t want = expected_length(*p);
  if (want == 0) return 1;
  const auto range = second_byte_range(*p);
  std::size_t n = 1;
  if (p + n < end && p[n] >= range.low && p[n] <= range.high) {
    ++n;
    while (n < want && p + n < end && p[n] >= 0x80 && p[n] <= 0xBF) ++n;
  }
  return n;
}

}  // namespace

std::size_t utf8_sequence_length(const unsigned char* p, const unsigned char* end) {
  const std::size_t want = expected_length(*p);
  if (want <= 1) return want;
  if (static_cast<std::size_t>(end - p) < want) return 0;
  const auto range = second_byte_range(*p);
  if (p[1] < range.low || p[1] > range.high) return 0;
  for (std::size_t i = 2; i < want; ++i)
    if (p[i] < 0x80 || p[i] > 0xBF) return 0;
  return want;
}

bool is_valid_utf8(std::string_view text) {
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  auto* end = p + text.size();
  while (p < end) {
    // Eight ASCII bytes at a time.
    while (end - p >= 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      if (word & 0x8080808080808080ull) break;
      p += 8;
    }
    if (p >= end) break;
    const std::size_t n = utf8_sequence_length(p, end);
    if (n == 0) return false;
    p += n;
  }
  return true;
}

std::size_t utf8_cut_tail(std::string_view text) {
  auto* end = reinterpret_cast<const unsigned char*>(text.data()) + text.size();
  // The lead byte of the last sequence lies at most three bytes back.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const unsigned char c = end[-static_cast<std::ptrdiff_t>(back)];
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t want = expected_length(c);
    return want > back ? back : 0;
  }
  return 0;
}

bool Utf8Checker::add(std::string_view piece) {
  if (!valid_) return false;
  if (held_size_ > 0) {
    // Finish the held sequence with the first bytes of this piece.
    const std::size_t want = expected_length(held_[0]);
    while (held_size_ < want && !piece.empty()) {
      held_[held_size_++] = static_cast<unsigned char>(piece.front());
      piece.remove_prefix(1);
    }
    if (held_size_ < want) return true;
    valid_ = utf8_sequence_length(held_, held_ + held_size_) == held_size_;
    held_size_ = 0;
    if (!valid_) return false;
  }
  const std::size_t cut = utf8_cut_tail(piece);
  valid_ = is_valid_utf8(piece.substr(0, piece.size() - cut));
  for (std::size_t i = piece.size() - cut; i < piece.size(); ++i)
    held_[held_size_++] = static_cast<unsigned char>(piece[i]);
  return valid_;
}

bool Utf8Checker::finish() { return valid_ && held_size_ == 0; }

std::string to_valid_utf8(std::string_view text) {
  if (is_valid_utf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  auto* p = reinterpret_cast<const unsigned char*>(text.data());
  auto* end = p + text.size();
  while (p < end) {
    const std::size_t n = utf8_sequence_length(p, end);
    if (n > 0) {
      out.append(reinterpret_cast<const char*>(p), n);
      p += n;
    } else {
      out += "\xEF\xBF\xBD";
      p += invalid_prefix_length(p, end);
    }
  }
  return out;
}

}  // namespace tallyra
