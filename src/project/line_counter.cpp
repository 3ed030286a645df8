#include "project/line_counter.h"

#include <cstring>
#include <string_view>

namespace tallyra {
namespace {

// Length of the Unicode White_Space character that starts `p` (before `end`),
// or 0. The set is fixed by the standard: U+0009..000D, 0020, 0085, 00A0,
// 1680, 2000..200A, 2028, 2029, 202F, 205F, 3000.
inline std::size_t white_space_length(const unsigned char* p, const unsigned char* end) {
  const unsigned char c = *p;
  if (c < 0x80) return (c == ' ' || (c >= 0x09 && c <= 0x0D)) ? 1 : 0;
  const std::size_t left = static_cast<std::size_t>(end - p);
  if (c == 0xC2) return (left >= 2 && (p[1] == 0x85 || p[1] == 0xA0)) ? 2 : 0;
  if (left < 3) return 0;
  if (c == 0xE1) return (p[1] == 0x9A && p[2] == 0x80) ? 3 : 0;
  if (c == 0xE2) {
    if (p[1] == 0x80)
      return (p[2] <= 0x8A || p[2] == 0xA8 || p[2] == 0xA9 || p[2] == 0xAF) ? 3 : 0;
    if (p[1] == 0x81) return p[2] == 0x9F ? 3 : 0;
    return 0;
  }
  if (c == 0xE3) return (p[1] == 0x80 && p[2] == 0x80) ? 3 : 0;
  return 0;
}

// Bytes that can start a White_Space character.
inline bool may_start_white_space(unsigned char c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xC2 || c == 0xE1 || c == 0xE2 || c == 0xE3;
}

// The line without its leading white space. Trailing white space never
// changes a classification: a marker holds none, so prefix tests, searches and
// the relative marker positions are the same on either form, and a line that is
// all white space is emptied by the leading trim alone.
inline std::string_view trim_start(const unsigned char* begin, const unsigned char* end) {
  while (begin < end && may_start_white_space(*begin)) {
    const std::size_t n = white_space_length(begin, end);
    if (n == 0) break;
    begin += n;
  }
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

inline bool starts_with(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && std::memcmp(text.data(), prefix.data(), prefix.size()) == 0;
}

// A 256-bit set of the first bytes of every marker, so that most code lines are
// told apart by one table test instead of string comparisons.
struct FirstBytes {
  std::uint64_t bits[4] = {};
  void add(std::string_view marker) {
    if (marker.empty()) return;
    const auto c = static_cast<unsigned char>(marker[0]);
    bits[c >> 6] |= std::uint64_t{1} << (c & 63);
  }
  bool has(unsigned char c) const { return (bits[c >> 6] >> (c & 63)) & 1; }
};

}  // namespace

LineCounts count_lines(std::string_view text, std::span<const std::string_view> line_markers,
                       std::optional<BlockMarkers> block_markers) {
  FirstBytes first_bytes;
  for (auto marker : line_markers) first_bytes.add(marker);
  if (block_markers) first_bytes.add(block_markers->open);
  const bool any_marker = !line_markers.empty() || block_markers.has_value();

  std::uint32_t lines = 0, comments = 0, blank = 0;
  bool in_block = false;
  std::string_view close;

  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = p + text.size();
  while (p < end) {
    const auto* newline = static_cast<const unsigned char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const auto* line_end = newline ? newline : end;
    const auto* next = newline ? newline + 1 : end;
    ++lines;

    // Fast path: a line whose first byte is neither white space nor the start
    // of a marker is a code line (outside a block) without trimming.
    const unsigned char first = *p;
    if (p < line_end && !in_block && !may_start_white_space(first) && !first_bytes.has(first)) {
      p = next;
      continue;
    }

    const std::string_view trimmed = trim_start(p, line_end);
    p = next;
    if (trimmed.empty()) {
      ++blank;
      continue;
    }
    if (!any_marker) continue;
    if (in_block) {
      ++comments;
      if (trimmed.find(close) != std::string_view::npos) in_block = false;
      continue;
    }
    if (block_markers && starts_with(trimmed, block_markers->open)) {
      ++comments;
      close = block_markers->close;
      const auto last_close = trimmed.rfind(close);
      if (last_close == std::string_view::npos) {
        in_block = true;
      } else {
        const auto first_open = trimmed.find(block_markers->open);
        in_block = last_close <= (first_open == std::string_view::npos ? 0 : first_open);
      }
      continue;
    }
    for (auto marker : line_markers) {
      if (starts_with(trimmed, marker)) {
        ++comments;
        break;
      }
    }
  }
  return LineCounts{lines, comments, blank};
}

}  // namespace tallyra
