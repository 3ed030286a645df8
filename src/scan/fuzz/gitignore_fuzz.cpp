// The gitignore parser and matcher on any rules and paths:
//  - the answer never depends on how the rules were handed over (one file's
//    contents, two parts of it, or line by line);
//  - the shortcuts the builder compiles patterns into (exact, prefix,
//    suffix, contains, "dir/**") answer what the glob engine answers for the
//    pattern as written;
//  - the exclusion filter, which keeps the verdict of the last folder, agrees
//    with the matcher asked afresh, and a folder said to exclude everything
//    below it does exclude every file below it.
//
// Input: the rules, then NUL-separated paths; a path ending in '/' names a
// folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/testing/fuzz_check.h"
#include "scan/exclusion.h"
#include "scan/gitignore.h"
#include "scan/internal/wildmatch.h"

namespace {

using namespace tallyra;

// One line read from scratch, for the glob engine alone.
struct PlainPattern {
  std::string glob;
  bool negated = false;
  bool dir_only = false;
  bool anchored = false;
};

std::optional<PlainPattern> plain_pattern(std::string_view line) {
  if (line.empty() || line.front() == '#') return std::nullopt;
  // Trailing spaces go unless the backslashes before one are odd in number.
  while (line.ends_with(' ')) {
    std::size_t backslashes = 0;
    while (backslashes + 1 < line.size() && line[line.size() - 2 - backslashes] == '\\') ++backslashes;
    if (backslashes % 2 == 1) break;
    line.remove_suffix(1);
  }
  if (line.empty()) return std::nullopt;
  PlainPattern pattern;
  if (line.front() == '!') {
    pattern.negated = true;
    line.remove_prefix(1);
  }
  if (line.ends_with('/')) {
    pattern.dir_only = true;
    line.remove_suffix(1);
  }
  pattern.anchored = line.find('/') != std::string_view::npos;
  if (line.starts_with('/')) line.remove_prefix(1);
  if (line.empty() || !internal::is_valid_glob(line)) return std::nullopt;
  pattern.glob = std::string(line);
  return pattern;
}

bool plain_hit(const PlainPattern& pattern, std::string_view path) {
  if (!pattern.anchored) {
    const std::size_t slash = path.rfind('/');
    return internal::glob_matches(pattern.glob, slash == std::string_view::npos ? path : path.substr(slash + 1));
  }
  // As in git, the plain text before the first special character is compared
  // as it stands and only the rest goes through the engine, so a "**" right
  // after that text starts a path component.
  const std::size_t literal = pattern.glob.find_first_of("*?[\\");
  if (literal == std::string::npos || literal == 0) return internal::glob_matches(pattern.glob, path);
  return path.substr(0, literal) == std::string_view(pattern.glob).substr(0, literal) &&
         internal::glob_matches(std::string_view(pattern.glob).substr(literal), path.substr(literal));
}

GitignoreMatch::Kind plain_match(const std::vector<PlainPattern>& patterns, std::string_view path, bool is_dir) {
  for (auto it = patterns.rbegin(); it != patterns.rend(); ++it) {
    if (it->dir_only && !is_dir) continue;
    if (plain_hit(*it, path)) return it->negated ? GitignoreMatch::Kind::whitelist : GitignoreMatch::Kind::ignore;
  }
  return GitignoreMatch::Kind::none;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (true) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A relative path as the walk produces them: no empty, "." or ".." component.
bool is_walk_path(std::string_view path) {
  if (path.empty()) return false;
  for (std::string_view part : split(path, '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts = split(std::string_view(reinterpret_cast<const char*>(data), size), '\0');
  std::string_view rules = parts[0];

  GitignoreBuilder whole;
  whole.add_file_contents(rules);
  const Gitignore matcher = std::move(whole).build();

  // The same rules in two parts cut at a line feed (a byte-order mark counts
  // only at the start of a file, so the second part may not begin with one),
  // and line by line.
  GitignoreBuilder halves;
  std::size_t middle = rules.find('\n', rules.size() / 2);
  if (middle != std::string_view::npos && rules.substr(middle + 1).starts_with("\xEF\xBB\xBF"))
    middle = std::string_view::npos;
  halves.add_file_contents(rules.substr(0, middle == std::string_view::npos ? rules.size() : middle + 1));
  if (middle != std::string_view::npos) halves.add_file_contents(rules.substr(middle + 1));
  const Gitignore from_halves = std::move(halves).build();

  std::string_view body = rules.starts_with("\xEF\xBB\xBF") ? rules.substr(3) : rules;
  std::vector<std::string_view> lines = split(body, '\n');
  GitignoreBuilder by_line;
  std::vector<PlainPattern> plain;
  std::vector<std::string> expressions;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (i + 1 < lines.size() && line.ends_with('\r')) line.remove_suffix(1);
    if (i + 1 == lines.size() && line.empty()) break;  // after the last line feed
    (void)by_line.add_line(line);
    if (auto pattern = plain_pattern(line)) plain.push_back(std::move(*pattern));
    expressions.emplace_back(line);
  }
  const Gitignore from_lines = std::move(by_line).build();
  FUZZ_CHECK(matcher.patterns().size() == plain.size());
  FUZZ_CHECK(from_halves.patterns().size() == plain.size());
  FUZZ_CHECK(from_lines.patterns().size() == plain.size());

  const ExclusionMatcher exclusions(expressions);
  ExclusionFilter filter(exclusions);
  for (std::size_t i = 1; i < parts.size(); ++i) {
    std::string_view path = parts[i];
    const bool is_dir = path.ends_with('/');
    if (is_dir) path.remove_suffix(1);
    if (!is_walk_path(path)) continue;

    const GitignoreMatch::Kind kind = matcher.matched(path, is_dir).kind;
    FUZZ_CHECK(from_halves.matched(path, is_dir).kind == kind);
    FUZZ_CHECK(from_lines.matched(path, is_dir).kind == kind);
    FUZZ_CHECK(plain_match(plain, path, is_dir) == kind);

    if (is_dir) continue;
    const bool excluded = exclusions.excludes(path);
    FUZZ_CHECK(filter.excludes(path) == excluded);
    // A folder that may be skipped holds nothing that would be kept.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
      if (exclusions.excludes_everything_below(path.substr(0, slash))) FUZZ_CHECK(excluded);
    }
  }
  return 0;
}
