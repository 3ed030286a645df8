#include "project/line_counter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>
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
  if constexpr (std::endian::native == std::endian::little) {
    // Indentation made of spaces, eight bytes per step.
    while (end - begin >= 8) {
      std::uint64_t word;
      std::memcpy(&word, begin, sizeof word);
      const std::uint64_t differs = word ^ 0x2020202020202020ull;
      if (differs != 0) {
        begin += __builtin_ctzll(differs) / 8;
        break;
      }
      begin += 8;
    }
  }
  while (begin < end && may_start_white_space(*begin)) {
    const std::size_t n = white_space_length(begin, end);
    if (n == 0) break;
    begin += n;
  }
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

// Markers are a few bytes long: a plain loop beats a call to memcmp.
inline bool starts_with(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] != prefix[i]) return false;
  }
  return true;
}

// The 64 bytes at `p` as two bit masks: line feeds, and ASCII white space
// (tab, line feed, vertical tab, form feed, carriage return, space).
struct BlockMasks {
  std::uint64_t line_feeds = 0;
  std::uint64_t spaces = 0;
};

inline BlockMasks masks_of_64(const unsigned char* p) {
  BlockMasks masks;
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i four = _mm_set1_epi8(4);
#pragma GCC unroll 4
  for (int part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i from_tab = _mm_sub_epi8(bytes, tab);  // 0..4 for \t \n \v \f \r
    const __m128i controls = _mm_cmpeq_epi8(_mm_min_epu8(from_tab, four), from_tab);
    const __m128i blanks = _mm_or_si128(controls, _mm_cmpeq_epi8(bytes, space));
    const int shift = 16 * part;
    masks.line_feeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)))} << shift;
    masks.spaces |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(blanks))} << shift;
  }
#else
  for (int i = 0; i < 64; ++i) {
    masks.line_feeds |= std::uint64_t{p[i] == '\n'} << i;
    masks.spaces |= std::uint64_t{p[i] == ' ' || (p[i] >= 0x09 && p[i] <= 0x0D)} << i;
  }
#endif
  return masks;
}

// Walks a text 64 bytes at a time, so that finding a line's end and its first
// byte after ASCII indentation costs a bit scan each instead of a loop or a
// library call. Positions must be asked in increasing order.
class LineScanner {
 public:
  LineScanner(const unsigned char* text, std::size_t size) : text_(text), size_(size) { load(); }

  static constexpr std::size_t kUnknown = static_cast<std::size_t>(-1);

  // Offset of the first byte at or after `from` (< size) that is not ASCII
  // white space, looking no further than the block that holds `from`;
  // kUnknown when the rest of that block is white space.
  std::size_t first_non_space(std::size_t from) {
    while (from - block_ >= 64) advance();
    const std::uint64_t others = ~masks_.spaces >> (from - block_);
    return others ? from + static_cast<std::size_t>(__builtin_ctzll(others)) : kUnknown;
  }

  // Offset of the first line feed at or after `from`, or the text's size.
  std::size_t line_feed(std::size_t from) {
    while (true) {
      // `from` may lie in this block or before it (a line longer than the
      // rest of the previous block).
      const std::size_t skip = from > block_ ? from - block_ : 0;
      if (skip < 64) {
        const std::uint64_t ahead = masks_.line_feeds & (~std::uint64_t{0} << skip);
        if (ahead) return block_ + static_cast<std::size_t>(__builtin_ctzll(ahead));
      }
      if (block_ + 64 >= size_) return size_;
      advance();
    }
  }

 private:
  void advance() {
    block_ += 64;
    load();
  }
  void load() {
    if (block_ >= size_) {
      masks_ = {};
    } else if (size_ - block_ >= 64) {
      masks_ = masks_of_64(text_ + block_);
    } else {
      unsigned char tail[64] = {};
      std::memcpy(tail, text_ + block_, size_ - block_);
      masks_ = masks_of_64(tail);
      // Bytes past the end are no white space: a search stops there.
      masks_.spaces &= (std::uint64_t{1} << (size_ - block_)) - 1;
      masks_.line_feeds &= (std::uint64_t{1} << (size_ - block_)) - 1;
    }
  }

  const unsigned char* text_;
  std::size_t size_;
  std::size_t block_ = 0;
  BlockMasks masks_;
};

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

  const auto* const base = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t size = text.size();
  LineScanner scanner(base, size);
  std::size_t start = 0;
  while (start < size) {
    const std::size_t first = scanner.first_non_space(start);
    const std::size_t line_end = scanner.line_feed(start);
    const unsigned char* const p = base + start;
    start = line_end < size ? line_end + 1 : size;
    ++lines;

    // Fast paths, from the first byte after ASCII indentation: a line of
    // ASCII white space is blank, and outside a block a line whose first
    // such byte is ASCII and starts no marker is a code line.
    // An ASCII byte there also ends the trimmed line's leading white space.
    bool trimmed_at_first = false;
    if (first != LineScanner::kUnknown) {
      if (first >= line_end) {
        ++blank;
        continue;
      }
      const unsigned char c = base[first];
      if (c < 0x80) {
        if (!in_block && !first_bytes.has(c)) continue;
        trimmed_at_first = true;
      }
    }

    const std::string_view trimmed =
        trimmed_at_first ? std::string_view(reinterpret_cast<const char*>(base + first), line_end - first)
                         : trim_start(p, base + line_end);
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
    // Same test after the indentation: no marker can start here.
    if (!first_bytes.has(static_cast<unsigned char>(trimmed.front()))) continue;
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
