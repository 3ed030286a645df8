/*
 * Compiles gitignore lines into patterns and finds the last one that matches a path. add_line
 * strips the markers from a line and records them as flags, then classify picks a plain comparison
 * where one gives the same answer, leaving the rest to the glob engine. matched asks the patterns
 * from last to first and judges only the path given, so parent folders are the caller's to test.
 */
#include "scan/gitignore.h"

#include <algorithm>

#include "scan/internal/wildmatch.h"

namespace tallyra {
namespace {

using Kind = GitignorePattern::Kind;

// Drops trailing spaces that no '\' escapes. A line ending in a lone '\' is
// left as it is (and later rejected).
std::string_view trim_trailing_spaces(std::string_view line) {
  std::size_t keep = line.size();
  bool in_spaces = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      // Start of the current run of spaces: "a b  " is cut at 3, to "a b".
      if (!in_spaces) keep = i;
      in_spaces = true;
      continue;
    }
    if (c == '\\') {
      if (++i == line.size()) return line;
    }
    in_spaces = false;
    keep = line.size();
  }
  return in_spaces ? line.substr(0, keep) : line;
}

// Resolves the escapes of `glob` into `out` when it has no unescaped '*', '?'
// or '['; returns false otherwise.
bool as_literal(std::string_view glob, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < glob.size(); ++i) {
    const char c = glob[i];
    if (c == '*' || c == '?' || c == '[') return false;
    if (c == '\\') {
      if (++i == glob.size()) return false;
      out.push_back(glob[i]);
    } else {
      out.push_back(c);
    }
  }
  return true;
}

// Chooses the cheapest exact way to match `glob` and fills the pattern in.
void classify(std::string_view glob, GitignorePattern& pattern) {
  std::string literal;
  if (as_literal(glob, literal)) {
    pattern.kind = Kind::exact;
    pattern.text = std::move(literal);
    return;
  }
  if (!pattern.anchored) {
    // Against a single name, any run of '*' is one '*'.
    const std::size_t leading = glob.find_first_not_of('*');
    if (leading == std::string_view::npos) {
      pattern.kind = Kind::contains;  // only stars: every name
      return;
    }
    const std::size_t trailing = glob.size() - 1 - glob.find_last_not_of('*');
    // "*.o" has one leading star and the rest ".o", a suffix. In "*a\*" the last star is escaped:
    // the middle "a\" ends in a lone '\', is refused as a literal, and the glob engine takes over.
    if (as_literal(glob.substr(leading, glob.size() - leading - trailing), literal)) {
      if (leading > 0 || trailing > 0) {
        pattern.kind = leading > 0 ? (trailing > 0 ? Kind::contains : Kind::suffix) : Kind::prefix;
        pattern.text = std::move(literal);
        return;
      }
    }
  } else {
    if (glob.size() > 3 && glob.ends_with("/**") && as_literal(glob.substr(0, glob.size() - 3), literal)) {
      pattern.kind = Kind::inside;
      pattern.text = std::move(literal) + "/";
      return;
    }
    if (glob.starts_with("**/") && glob.find('/', 3) == std::string_view::npos && as_literal(glob.substr(3), literal) &&
        !literal.empty()) {
      pattern.kind = Kind::exact;
      pattern.anchored = false;
      pattern.text = std::move(literal);
      return;
    }
  }
  pattern.kind = Kind::glob;
  pattern.text = std::string(glob);
  if (pattern.anchored) pattern.literal_prefix = glob.find_first_of("*?[\\");
}

bool hits(const GitignorePattern& pattern, std::string_view target) {
  switch (pattern.kind) {
    case Kind::exact:
      return target == pattern.text;
    case Kind::prefix:
      return target.starts_with(pattern.text);
    case Kind::suffix:
      return target.ends_with(pattern.text);
    case Kind::contains:
      return target.find(pattern.text) != std::string_view::npos;
    case Kind::inside:
      return target.size() > pattern.text.size() && target.starts_with(pattern.text);
    case Kind::glob: {
      const std::size_t prefix = pattern.literal_prefix;
      if (prefix == 0) return internal::glob_matches(pattern.text, target);
      return target.size() >= prefix && target.compare(0, prefix, pattern.text, 0, prefix) == 0 &&
             internal::glob_matches(std::string_view(pattern.text).substr(prefix), target.substr(prefix));
    }
  }
  return false;
}

}  // namespace

GitignoreMatch Gitignore::matched(std::string_view path, bool is_dir) const {
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (auto it = patterns_.rbegin(); it != patterns_.rend(); ++it) {
    if (it->dir_only && !is_dir) continue;
    if (hits(*it, it->anchored ? path : name)) {
      // The pointer leads into patterns_, so it is good only as long as this matcher's patterns
      // stay in place.
      return {it->negated ? GitignoreMatch::Kind::whitelist : GitignoreMatch::Kind::ignore, &*it};
    }
  }
  return {};
}

bool GitignoreBuilder::add_line(std::string_view line) {
  if (line.empty() || line.front() == '#') return true;
  std::string_view rest = trim_trailing_spaces(line);
  if (rest.empty()) return true;

  GitignorePattern pattern;
  pattern.original = std::string(line);
  if (rest.front() == '!') {
    pattern.negated = true;
    rest.remove_prefix(1);
  }
  if (!rest.empty() && rest.back() == '/') {
    pattern.dir_only = true;
    rest.remove_suffix(1);
  }
  // Taken after the trailing '/' is gone and before the leading one goes: "build/" stays
  // unanchored, "/build/" is anchored and becomes "build".
  pattern.anchored = rest.find('/') != std::string_view::npos;
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);

  // An empty pattern ("!", "/") can never match; a malformed one never
  // matches either. Both are dropped.
  if (rest.empty() || !internal::is_valid_glob(rest)) {
    dropped_.push_back(std::string(line));
    return false;
  }
  classify(rest, pattern);
  matcher_.has_whitelist_ = matcher_.has_whitelist_ || pattern.negated;
  matcher_.patterns_.push_back(std::move(pattern));
  return true;
}

void GitignoreBuilder::add_file_contents(std::string_view contents) {
  if (contents.starts_with("\xEF\xBB\xBF")) contents.remove_prefix(3);
  while (!contents.empty()) {
    const std::size_t newline = contents.find('\n');
    std::string_view line = contents.substr(0, newline);
    // A '\r' counts as part of the ending only before a line feed; a last line without one keeps
    // it.
    if (newline != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);
    (void)add_line(line);
    if (newline == std::string_view::npos) break;
    contents.remove_prefix(newline + 1);
  }
}

// Moves the rules out, so the builder is spent afterwards; dropped lines stay behind in it.
Gitignore GitignoreBuilder::build() && { return std::move(matcher_); }

}  // namespace tallyra
