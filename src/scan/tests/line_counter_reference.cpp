/*
 * Counts the lines, comments and blank lines of a complete text in the most direct way. The text
 * is first cut at newlines; each line is then trimmed of Unicode white space and sorted by what it
 * starts with, while one flag and the current closing marker carry an open block from line to
 * line. A line that is neither blank nor comment adds only to the total. Decoding does not check
 * its input, so the text has to be valid UTF-8.
 */
#include "scan/tests/line_counter_reference.h"

#include <algorithm>
#include <vector>

namespace tallyra::testing {
namespace {

// U+200B and U+FEFF are not in this set, so a line that starts with one of them does not count as
// starting with the marker behind it.
bool is_white_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Characters of valid UTF-8 text with their byte offsets.
std::vector<std::pair<std::size_t, char32_t>> decode(std::string_view text) {
  std::vector<std::pair<std::size_t, char32_t>> out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte alone gives the length: 0xC2 means 2 bytes, 0xE3 means 3. The bytes after it
    // are read without a bounds check, which is why a cut-off character must not get here.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For E3 80 80 it is 0x7F >> 3 = 0x0F, which
    // leaves 3, and two shifts by 6 make that 0x3000.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.emplace_back(i, c);
    i += length;
  }
  return out;
}

std::string_view trim(std::string_view line) {
  const auto chars = decode(line);
  // These start values cross over, so a line with nothing but white space ends with begin not
  // below end and gives an empty view.
  std::size_t begin = line.size(), end = 0;
  for (std::size_t k = 0; k < chars.size(); ++k) {
    if (is_white_space(chars[k].second)) continue;
    begin = std::min(begin, chars[k].first);
    // The end is where the next character starts, so a last character of several bytes is kept
    // whole.
    end = k + 1 < chars.size() ? chars[k + 1].first : line.size();
  }
  return begin < end ? line.substr(begin, end - begin) : std::string_view{};
}

}  // namespace

LineCounts reference_line_counts(std::string_view text, std::span<const std::string_view> line_markers,
                                 std::optional<BlockMarkers> block) {
  LineCounts counts;
  bool in_block = false;
  std::string_view close;
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t feed = text.find('\n', start);
    std::string_view line = text.substr(start, feed == std::string_view::npos ? std::string_view::npos : feed - start);
    if (feed != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    // A newline at the very end opens no further line: "a\n" is one line and "a\n\n" is two.
    start = feed == std::string_view::npos ? text.size() : feed + 1;
  }
  for (std::string_view line : lines) {
    ++counts.lines;
    const std::string_view t = trim(line);
    if (t.empty()) {
      // Tested before the block flag, so an empty line inside a block counts as blank and not as a
      // comment.
      ++counts.blank;
    } else if (in_block) {
      ++counts.comments;
      // The line that closes a block is a comment as a whole; code or another opener behind the
      // closing marker is not looked at.
      if (t.find(close) != std::string_view::npos) in_block = false;
    } else if (block && t.starts_with(block->open)) {
      ++counts.comments;
      close = block->close;
      const auto last_close = t.rfind(close);
      if (last_close == std::string_view::npos) {
        in_block = true;
      } else {
        const auto first_open = t.find(block->open);
        // The last closer must lie behind the opener to end the block. A Python line of three
        // quotes has both at 0, so the block stays open; with four quotes the last closer is at 1
        // and the block is over.
        in_block = last_close <= (first_open == std::string_view::npos ? 0 : first_open);
      }
    } else {
      for (auto marker : line_markers) {
        if (t.starts_with(marker)) {
          ++counts.comments;
          break;
        }
      }
    }
  }
  return counts;
}

}  // namespace tallyra::testing
