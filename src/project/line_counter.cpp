#include "project/line_counter.h"

#include <cstring>
#include <string_view>

#include "languages/white_space.h"

namespace tallyra {
namespace {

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
