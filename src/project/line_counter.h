#pragma once
// Classifies the lines of one text as lines, comment lines and blank lines
// from a language's comment markers. Pure; one pass; thread-safe.
#include <cstdint>
#include <optional>
#include <span>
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

}  // namespace tallyra
