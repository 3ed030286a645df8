#pragma once
// Classifies the lines of one text as lines, comment lines and blank lines
// from a language's comment markers. Pure; one pass; thread-safe.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "languages/catalog.h"

namespace tallyra {

struct LineCounts {
  std::uint64_t lines = 0;
  std::uint64_t comments = 0;
  std::uint64_t blank = 0;
  friend bool operator==(const LineCounts&, const LineCounts&) = default;
};

// `text` is valid UTF-8. Lines end at "\n" (one "\r" before it dropped); a
// final "\n" starts no further line; a lone "\r" is not a line break.
LineCounts count_lines(std::string_view text, std::span<const std::string_view> line_markers,
                       std::optional<BlockMarkers> block_markers);

// count_lines over a text that arrives in pieces, cut anywhere (inside a line
// or a character): the counts are those of count_lines on the whole text.
// Memory does not grow with the text: between pieces it holds the state of
// the line in progress (a few bytes of its start and of its end), never the
// line itself, so a file of any size and with lines of any length is counted
// in bounded memory. The marker lists must outlive the counter. Not
// thread-safe; one text per object.
class LineCounter {
 public:
  LineCounter(std::span<const std::string_view> line_markers, std::optional<BlockMarkers> block_markers);

  void add(std::string_view piece);
  // The counts of the whole text; call once, after the last piece.
  LineCounts finish();

 private:
  // A line that started in an earlier piece. It is told apart by the start
  // of its trimmed text (the markers are prefixes) and by whether the
  // closing marker occurs in it, so that is all it keeps.
  struct OpenLine {
    bool open = false;
    bool only_white_space = true;    // nothing but White_Space so far
    std::string head;                // the trimmed text's first bytes, up to the longest marker
    std::uint64_t trimmed_size = 0;  // bytes of the trimmed text so far
    bool close_anywhere = false;     // the closing marker occurs in the trimmed text
    bool close_after_start = false;  // ... at some position other than 0
    std::string close_tail;          // the last bytes, fewer than the closing marker's
  };

  // Whole characters only: `add` holds a character cut at a piece's end back.
  void feed(const unsigned char* begin, const unsigned char* end);
  void count_whole_lines(const unsigned char* base, const unsigned char* end);
  void extend_open_line(const unsigned char* begin, const unsigned char* end);
  void search_close(std::string_view piece);
  void end_open_line();

  std::span<const std::string_view> line_markers_;
  std::optional<BlockMarkers> block_markers_;
  std::uint64_t first_bytes_[4] = {};  // a 256-bit set of the markers' first bytes
  bool any_marker_ = false;
  std::size_t head_size_ = 0;  // the longest marker

  LineCounts counts_;
  bool in_block_ = false;
  OpenLine line_;
  unsigned char held_[4] = {};
  std::size_t held_size_ = 0;
};

}  // namespace tallyra
