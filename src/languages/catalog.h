#pragma once
// The built-in language catalog: 53 fixed rows, the last the catch-all
// "Unknown", and the lookups built over them. Lookups are thread-safe; each
// index is built once, on first use.
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "base/json.h"

namespace tallyra {

// A short list of static strings, usable in a constexpr table.
struct StaticList {
  std::array<std::string_view, 6> items{};
  std::size_t size = 0;
  constexpr std::span<const std::string_view> view() const { return {items.data(), size}; }
};

struct BlockMarkers {
  std::string_view open;
  std::string_view close;
  friend bool operator==(const BlockMarkers&, const BlockMarkers&) = default;
};

struct LanguageDef {
  std::string_view name;
  StaticList extensions;
  StaticList filenames;
  std::string_view category;  // "code", "config" or "doc"
  std::string_view color;     // "#RRGGBB", upper-case hex
  StaticList line_markers;
  std::optional<BlockMarkers> block_markers;
};

inline constexpr std::string_view kUnknownLanguage = "Unknown";

// The table in catalog order.
std::span<const LanguageDef> all_languages();

// Language name of a bare file name (the last path component), or "Unknown".
// At most two hash lookups and one lower-casing of the extension.
std::string_view detect_language(std::string_view file_name);

// By-name lookups; exact, case-sensitive. Unknown names give "doc", an empty
// list and no pair.
std::string_view category_of(std::string_view language);
std::span<const std::string_view> line_markers_of(std::string_view language);
std::optional<BlockMarkers> block_markers_of(std::string_view language);

// The JSON form of one row: its seven fields in declaration order.
Json language_json(const LanguageDef& language);

}  // namespace tallyra
