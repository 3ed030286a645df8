/*
 * Finds the first malformed UTF-8 sequence in a text. One forward pass skips ASCII in blocks, then
 * checks each multi-byte sequence against the limits its lead byte sets.
 */
#include "project/utf8.h"

#include <cstdint>
#include <cstring>

namespace tallyra {
namespace {

// A byte is ASCII when its top bit is clear, so a zero result under this mask clears eight bytes
// at once.
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

inline std::uint64_t load8(const unsigned char* p) {
  std::uint64_t word;
  // The copy allows loading from an unaligned address.
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline bool in_range(unsigned char c, unsigned char low, unsigned char high) {
  return c >= low && c <= high;
}

}  // namespace

std::size_t find_invalid_utf8(std::string_view text) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  const auto* p = begin;
  while (p < end) {
    // ASCII runs: sixteen, then eight bytes per test.
    while (end - p >= 16 && ((load8(p) | load8(p + 8)) & kHighBits) == 0) p += 16;
    if (end - p >= 8 && (load8(p) & kHighBits) == 0) p += 8;
    if (p == end) break;
    const unsigned char lead = *p;
    // The block tests can stop on an ASCII byte, for instance when fewer than eight bytes remain.
    if (lead < 0x80) {
      ++p;
      continue;
    }
    // Well-formed sequences (Unicode table 3-7): the lead byte fixes the
    // length and the allowed range of the second byte; later bytes are 80..BF.
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF;
    if (in_range(lead, 0xC2, 0xDF)) {
      length = 2;
    } else if (lead == 0xE0) {
      length = 3, low = 0xA0;
    } else if (in_range(lead, 0xE1, 0xEC) || lead == 0xEE || lead == 0xEF) {
      length = 3;
    } else if (lead == 0xED) {
      length = 3, high = 0x9F;
    } else if (lead == 0xF0) {
      length = 4, low = 0x90;
    } else if (in_range(lead, 0xF1, 0xF3)) {
      length = 4;
    } else if (lead == 0xF4) {
      length = 4, high = 0x8F;
    } else {
      return static_cast<std::size_t>(p - begin);
    }
    // The length test must come first, since it guards p[1] and the later bytes. "ok \xE2\x82"
    // needs three bytes at offset 3 but has two, so the result is 3, the lead's offset.
    if (static_cast<std::size_t>(end - p) < length || !in_range(p[1], low, high))
      return static_cast<std::size_t>(p - begin);
    for (std::size_t k = 2; k < length; ++k) {
      if (!in_range(p[k], 0x80, 0xBF)) return static_cast<std::size_t>(p - begin);
    }
    p += length;
  }
  return std::string_view::npos;
}

}  // namespace tallyra
