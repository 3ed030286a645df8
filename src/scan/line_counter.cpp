#include "scan/line_counter.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "text/white_space.h"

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
    masks.line_feeds |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed)))}
                        << shift;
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

inline bool has_byte(const std::uint64_t (&bits)[4], unsigned char c) { return (bits[c >> 6] >> (c & 63)) & 1; }

inline void add_first_byte(std::uint64_t (&bits)[4], std::string_view marker) {
  if (marker.empty()) return;
  const auto c = static_cast<unsigned char>(marker[0]);
  bits[c >> 6] |= std::uint64_t{1} << (c & 63);
}

// Bytes at the end of [begin, end) that may start a White_Space character
// the piece cuts short (only those change how a line is trimmed; markers are
// compared from a kept copy of the line's start). A character never spans a
// line feed.
inline std::size_t cut_white_space(const unsigned char* begin, const unsigned char* end) {
  const auto size = static_cast<std::size_t>(end - begin);
  if (size >= 1 && white_space_length_of_lead(end[-1]) > 1) return 1;
  if (size >= 2 && white_space_length_of_lead(end[-2]) > 2 && end[-1] != '\n') return 2;
  return 0;
}

}  // namespace

LineCounter::LineCounter(std::span<const std::string_view> line_markers, std::optional<BlockMarkers> block_markers)
    : line_markers_(line_markers), block_markers_(block_markers) {
  for (auto marker : line_markers_) {
    add_first_byte(first_bytes_, marker);
    head_size_ = std::max(head_size_, marker.size());
  }
  if (block_markers_) {
    add_first_byte(first_bytes_, block_markers_->open);
    head_size_ = std::max(head_size_, block_markers_->open.size());
  }
  any_marker_ = !line_markers_.empty() || block_markers_.has_value();
}

void LineCounter::add(std::string_view piece) {
  auto* begin = reinterpret_cast<const unsigned char*>(piece.data());
  auto* const end = begin + piece.size();
  if (held_size_ > 0) {
    // Complete the character the previous piece cut.
    const std::size_t want = white_space_length_of_lead(held_[0]);
    while (held_size_ < want && begin < end && *begin != '\n') held_[held_size_++] = *begin++;
    if (held_size_ < want && begin == end) return;
    feed(held_, held_ + held_size_);
    held_size_ = 0;
  }
  const std::size_t cut = cut_white_space(begin, end);
  feed(begin, end - cut);
  for (const unsigned char* p = end - cut; p < end; ++p) held_[held_size_++] = *p;
}

LineCounts LineCounter::finish() {
  // A character still cut here is not White_Space; count its bytes as they are.
  if (held_size_ > 0) feed(held_, held_ + held_size_);
  held_size_ = 0;
  if (line_.open) end_open_line();
  return counts_;
}

void LineCounter::feed(const unsigned char* begin, const unsigned char* end) {
  if (begin == end) return;
  if (line_.open) {
    const auto* line_feed = static_cast<const unsigned char*>(std::memchr(begin, '\n', end - begin));
    if (!line_feed) return extend_open_line(begin, end);
    extend_open_line(begin, line_feed);
    end_open_line();
    begin = line_feed + 1;
  }
  if (const auto* last = static_cast<const unsigned char*>(memrchr(begin, '\n', end - begin))) {
    count_whole_lines(begin, last + 1);
    begin = last + 1;
  }
  if (begin < end) {
    line_.open = true;
    extend_open_line(begin, end);
  }
}

// The lines of [begin, end), which ends with a line feed.
void LineCounter::count_whole_lines(const unsigned char* const base, const unsigned char* const end) {
  std::uint64_t lines = 0, comments = 0, blank = 0;
  bool in_block = in_block_;
  const std::string_view close = block_markers_ ? block_markers_->close : std::string_view{};

  const std::size_t size = static_cast<std::size_t>(end - base);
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
        if (!in_block && !has_byte(first_bytes_, c)) continue;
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
    if (!any_marker_) continue;
    if (in_block) {
      ++comments;
      if (trimmed.find(close) != std::string_view::npos) in_block = false;
      continue;
    }
    // Same test after the indentation: no marker can start here.
    if (!has_byte(first_bytes_, static_cast<unsigned char>(trimmed.front()))) continue;
    if (block_markers_ && starts_with(trimmed, block_markers_->open)) {
      ++comments;
      const auto last_close = trimmed.rfind(close);
      if (last_close == std::string_view::npos) {
        in_block = true;
      } else {
        const auto first_open = trimmed.find(block_markers_->open);
        in_block = last_close <= (first_open == std::string_view::npos ? 0 : first_open);
      }
      continue;
    }
    for (auto marker : line_markers_) {
      if (starts_with(trimmed, marker)) {
        ++comments;
        break;
      }
    }
  }
  counts_.lines += lines;
  counts_.comments += comments;
  counts_.blank += blank;
  in_block_ = in_block;
}

void LineCounter::extend_open_line(const unsigned char* begin, const unsigned char* end) {
  if (line_.only_white_space) {
    const std::string_view rest = trim_start(begin, end);
    if (rest.empty()) return;
    line_.only_white_space = false;
    begin = reinterpret_cast<const unsigned char*>(rest.data());
  }
  const std::string_view piece(reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin));
  if (line_.head.size() < head_size_) line_.head.append(piece.substr(0, head_size_ - line_.head.size()));
  if (block_markers_) search_close(piece);
  line_.trimmed_size += piece.size();
}

// Notes where the closing marker occurs in the trimmed text, `piece` being
// its next bytes; an occurrence may straddle the pieces.
void LineCounter::search_close(std::string_view piece) {
  const std::string_view close = block_markers_->close;
  if (close.empty()) {
    // An empty marker occurs everywhere, also after the first byte.
    line_.close_anywhere = line_.close_after_start = true;
    return;
  }
  if (line_.close_after_start) return;  // nothing left to learn
  const auto note = [&](std::uint64_t position) {
    line_.close_anywhere = true;
    if (position > 0) line_.close_after_start = true;
  };
  // Occurrences that start in the kept tail and end in this piece.
  if (!line_.close_tail.empty()) {
    const std::string joint = line_.close_tail + std::string(piece.substr(0, close.size() - 1));
    const std::uint64_t joint_start = line_.trimmed_size - line_.close_tail.size();
    for (std::size_t at = joint.find(close); at != std::string::npos && at < line_.close_tail.size();
         at = joint.find(close, at + 1)) {
      note(joint_start + at);
    }
  }
  // Occurrences inside this piece: the first, and one after it if the first
  // is at the very start of the text.
  std::size_t at = piece.find(close);
  if (at != std::string_view::npos) {
    note(line_.trimmed_size + at);
    if (line_.trimmed_size + at == 0 && (at = piece.find(close, 1)) != std::string_view::npos)
      note(line_.trimmed_size + at);
  }
  // Keep the last bytes, fewer than the marker, for the next piece.
  const std::size_t keep = close.size() - 1;
  if (piece.size() >= keep) {
    line_.close_tail.assign(piece.substr(piece.size() - keep));
  } else {
    line_.close_tail.append(piece);
    if (line_.close_tail.size() > keep) line_.close_tail.erase(0, line_.close_tail.size() - keep);
  }
}

// Classifies the line that spanned pieces, with the same rules as
// count_whole_lines applies to a line seen whole.
void LineCounter::end_open_line() {
  OpenLine line = std::move(line_);
  line_ = OpenLine{};
  ++counts_.lines;
  if (line.only_white_space) {
    ++counts_.blank;
    return;
  }
  if (!any_marker_) return;
  if (in_block_) {
    ++counts_.comments;
    if (line.close_anywhere) in_block_ = false;
    return;
  }
  const std::string_view head = line.head;
  if (!has_byte(first_bytes_, static_cast<unsigned char>(head.front()))) return;
  if (block_markers_ && starts_with(head, block_markers_->open)) {
    ++counts_.comments;
    // The line starts with the opening marker, so the block stays open unless
    // the closing marker occurs past position 0.
    in_block_ = !line.close_after_start;
    return;
  }
  for (auto marker : line_markers_) {
    if (starts_with(head, marker)) {
      ++counts_.comments;
      break;
    }
  }
}

LineCounts count_lines(std::string_view text, std::span<const std::string_view> line_markers,
                       std::optional<BlockMarkers> block_markers) {
  LineCounter counter(line_markers, block_markers);
  counter.add(text);
  return counter.finish();
}

}  // namespace tallyra
