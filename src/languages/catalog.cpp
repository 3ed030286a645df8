/*
 * Holds the table of languages and answers questions about it: which language a file name belongs
 * to, and the category and comment markers of a language. The table is a compile-time constant,
 * and hash indexes over it are built on first use. Detection gives a language name, which is the
 * key the category and marker lookups expect. Names, markers and spans handed out point into
 * static data, so they stay valid for the whole run, and a name that is not found gets a default
 * instead of an error.
 */
#include "languages/catalog.h"

#include <string>
#include <unordered_map>

#include "text/lower_case.h"

namespace tallyra {
namespace {

// Turns string literals into a fixed-size list at compile time and records how many slots are
// used. More items than StaticList has room for do not compile.
template <typename... S>
constexpr StaticList list(S... items) {
  return StaticList{{std::string_view(items)...}, sizeof...(items)};
}

constexpr std::optional<BlockMarkers> kNoBlock = std::nullopt;
constexpr std::optional<BlockMarkers> kCBlock = BlockMarkers{"/*", "*/"};
constexpr std::optional<BlockMarkers> kXmlBlock = BlockMarkers{"<!--", "-->"};
// The opening and closing markers are the same text, so which one is meant depends on whether a
// block is already open.
constexpr std::optional<BlockMarkers> kDocstring = BlockMarkers{"\"\"\"", "\"\"\""};

// The number in the type has to follow the rows: one row too many does not compile, and one too
// few leaves a default row at the end that the indexes would take in. Extensions are written in
// lower case and without the dot, because detection looks them up in that form. File names are
// matched exactly as spelled here.
constexpr std::array<LanguageDef, 53> kCatalog{{
    {"JavaScript", list("js", "jsx"), list(), "code", "#F7DF1E", list("//"), kCBlock},
    {"TypeScript", list("ts", "tsx"), list(), "code", "#3178C6", list("//"), kCBlock},
    {"HTML", list("html", "htm"), list(), "code", "#E34F26", list(), kXmlBlock},
    {"CSS", list("css"), list(), "code", "#1572B6", list(), kCBlock},
    {"SCSS", list("scss"), list(), "code", "#CC6699", list(), kCBlock},
    {"Sass", list("sass"), list(), "code", "#CC6699", list(), kCBlock},
    {"Less", list("less"), list(), "code", "#1D365D", list(), kCBlock},
    {"Vue", list("vue"), list(), "code", "#42B883", list(), kNoBlock},
    {"Svelte", list("svelte"), list(), "code", "#FF3E00", list(), kNoBlock},
    {"Python", list("py"), list(), "code", "#3776AB", list("#"), kDocstring},
    {"Ruby", list("rb"), list("Gemfile", "Rakefile"), "code", "#CC342D", list("#"), kNoBlock},
    {"PHP", list("php"), list(), "code", "#777BB4", list("//", "#"), kCBlock},
    {"Java", list("java"), list(), "code", "#ED8B00", list("//"), kCBlock},
    {"Kotlin", list("kt", "kts"), list(), "code", "#7F52FF", list("//"), kCBlock},
    {"Scala", list("scala"), list(), "code", "#DC322F", list("//"), kNoBlock},
    {"Rust", list("rs"), list(), "code", "#DEA584", list("//"), kCBlock},
    {"Go", list("go"), list(), "code", "#00ADD8", list("//"), kCBlock},
    {"C", list("c", "h"), list(), "code", "#A8B9CC", list("//"), kCBlock},
    {"C++", list("cpp", "cc", "cxx", "hpp", "hh", "hxx"), list(), "code", "#00599C", list("//"), kCBlock},
    {"C#", list("cs"), list(), "code", "#239120", list("//"), kCBlock},
    {"Objective-C", list("m"), list(), "code", "#438EFF", list("//"), kCBlock},
    {"Objective-C++", list("mm"), list(), "code", "#3A95E3", list("//"), kCBlock},
    {"Swift", list("swift"), list(), "code", "#FA7343", list("//"), kCBlock},
    {"Haskell", list("hs"), list(), "code", "#5D4F85", list(), kNoBlock},
    {"Elm", list("elm"), list(), "code", "#1293D8", list(), kNoBlock},
    {"Elixir", list("ex", "exs"), list(), "code", "#4B275F", list(), kNoBlock},
    {"Erlang", list("erl"), list(), "code", "#A90533", list(), kNoBlock},
    {"OCaml", list("ml"), list(), "code", "#EC6813", list(), kNoBlock},
    {"F#", list("fs"), list(), "code", "#378BBA", list(), kNoBlock},
    {"Clojure", list("clj"), list(), "code", "#5881D8", list(), kNoBlock},
    {"Lua", list("lua"), list(), "code", "#2C2D72", list(), kNoBlock},
    {"R", list("r"), list(), "code", "#276DC3", list(), kNoBlock},
    {"Julia", list("jl"), list(), "code", "#9558B2", list(), kNoBlock},
    {"Dart", list("dart"), list(), "code", "#0175C2", list(), kNoBlock},
    {"Shell", list("sh"), list(), "code", "#89E051", list("#"), kNoBlock},
    {"Bash", list("bash"), list(), "code", "#4EAA25", list("#"), kNoBlock},
    {"Zsh", list("zsh"), list(), "code", "#F15A24", list("#"), kNoBlock},
    {"Fish", list("fish"), list(), "code", "#4AAE47", list("#"), kNoBlock},
    {"PowerShell", list("ps1"), list(), "code", "#5391FE", list(), kNoBlock},
    {"SQL", list("sql"), list(), "config", "#336791", list(), kNoBlock},
    {"GraphQL", list("graphql", "gql"), list(), "code", "#E10098", list(), kNoBlock},
    {"Markdown", list("md"), list(), "doc", "#083FA1", list(), kNoBlock},
    {"MDX", list("mdx"), list(), "doc", "#1B6AC6", list(), kNoBlock},
    {"LaTeX", list("tex"), list(), "doc", "#008080", list(), kNoBlock},
    {"reStructuredText", list("rst"), list(), "doc", "#4B5563", list(), kNoBlock},
    {"JSON", list("json"), list(), "config", "#F59E0B", list(), kNoBlock},
    {"YAML", list("yaml", "yml"), list(), "config", "#CB171E", list(), kNoBlock},
    {"TOML", list("toml"), list(), "config", "#9C4221", list(), kNoBlock},
    {"XML", list("xml"), list(), "config", "#0060AC", list(), kXmlBlock},
    {"Docker", list(), list("Dockerfile"), "config", "#2496ED", list(), kNoBlock},
    {"Make", list(), list("Makefile"), "config", "#6D8086", list(), kNoBlock},
    {"CMake", list(), list("CMakeLists.txt"), "config", "#064F8C", list(), kNoBlock},
    {"Unknown", list(), list(), "doc", "#6B7280", list(), kNoBlock},
}};

// The keys are views, not copies. That works because they come from the string literals of the
// catalog, which outlive the maps.
template <typename Value>
using Index = std::unordered_map<std::string_view, Value>;

// Builds an index by letting `enter` add each row's entries, in catalog order,
// so a later row wins.
template <typename Value, typename Enter>
Index<Value> build_index(Enter enter) {
  Index<Value> map;
  // Rows are taken by reference because the line marker index keeps spans into them; spans into a
  // copy would dangle once the loop moves on.
  for (const auto& row : kCatalog) enter(map, row);
  return map;
}

// Each index is a function-local static: built by the first caller, waited
// for by concurrent ones, read without locking afterwards.
const Index<std::string_view>& filename_index() {
  static const auto index = build_index<std::string_view>([](auto& map, const LanguageDef& row) {
    for (auto name : row.filenames.view()) map[name] = row.name;
  });
  return index;
}

const Index<std::string_view>& extension_index() {
  static const auto index = build_index<std::string_view>([](auto& map, const LanguageDef& row) {
    for (auto extension : row.extensions.view()) map[extension] = row.name;
  });
  return index;
}

const Index<std::span<const std::string_view>>& line_marker_index() {
  static const auto index = build_index<std::span<const std::string_view>>([](auto& map, const LanguageDef& row) {
    // Languages without line markers get no entry, so a failed lookup covers both an unknown
    // language and one that has none.
    if (row.line_markers.size > 0) map[row.name] = row.line_markers.view();
  });
  return index;
}

const Index<BlockMarkers>& block_marker_index() {
  static const auto index = build_index<BlockMarkers>([](auto& map, const LanguageDef& row) {
    if (row.block_markers) map[row.name] = *row.block_markers;
  });
  return index;
}

const Index<std::string_view>& category_index() {
  static const auto index =
      build_index<std::string_view>([](auto& map, const LanguageDef& row) { map[row.name] = row.category; });
  return index;
}

Json string_array(const StaticList& items) {
  Json array = Json::array();
  for (auto item : items.view()) array.push_back(std::string(item));
  return array;
}

}  // namespace

std::span<const LanguageDef> all_languages() { return kCatalog; }

// Expects a bare file name, as the first lookup compares the whole text: "Makefile" gives Make,
// but "src/Makefile" has no match and no dot, and ends as unknown. Whole names go before
// extensions, which is how "CMakeLists.txt" becomes CMake although "txt" is in no row.
std::string_view detect_language(std::string_view file_name) {
  const auto& by_name = filename_index();
  if (auto hit = by_name.find(file_name); hit != by_name.end()) return hit->second;
  const auto dot = file_name.rfind('.');
  if (dot == std::string_view::npos) return kUnknownLanguage;
  // Takes what follows the last dot, so "app.test.JS" is looked up as "js" and gives JavaScript. A
  // name that ends in a dot leaves an empty extension, which no row lists. The result returned
  // below is the catalog's own text and does not depend on this local string.
  const std::string extension = unicode_lower_case(file_name.substr(dot + 1));
  const auto& by_extension = extension_index();
  if (auto hit = by_extension.find(extension); hit != by_extension.end()) return hit->second;
  return kUnknownLanguage;
}

// A name outside the catalog counts as "doc", the same category as the Unknown row.
std::string_view category_of(std::string_view language) {
  const auto& index = category_index();
  auto hit = index.find(language);
  return hit == index.end() ? std::string_view("doc") : hit->second;
}

// An empty span means that no line markers are known; callers cannot tell from it whether the
// language itself is in the catalog.
std::span<const std::string_view> line_markers_of(std::string_view language) {
  const auto& index = line_marker_index();
  auto hit = index.find(language);
  return hit == index.end() ? std::span<const std::string_view>{} : hit->second;
}

// The pair is returned by value. As above, nullopt stands both for a language without block
// markers and for a name that is not in the catalog.
std::optional<BlockMarkers> block_markers_of(std::string_view language) {
  const auto& index = block_marker_index();
  auto hit = index.find(language);
  if (hit == index.end()) return std::nullopt;
  return hit->second;
}

Json language_json(const LanguageDef& language) {
  Json row = Json::object();
  row["name"] = std::string(language.name);
  row["extensions"] = string_array(language.extensions);
  row["filenames"] = string_array(language.filenames);
  row["category"] = std::string(language.category);
  row["color"] = std::string(language.color);
  row["line_markers"] = string_array(language.line_markers);
  if (language.block_markers) {
    row["block_markers"] =
        Json::array({std::string(language.block_markers->open), std::string(language.block_markers->close)});
  } else {
    row["block_markers"] = nullptr;
  }
  return row;
}

}  // namespace tallyra
