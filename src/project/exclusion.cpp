/*
 * Decides whether a relative path is excluded by a list of gitignore-style expressions. The
 * expressions are trimmed and compiled into rules when the matcher is built. A query first asks
 * the rules about the file itself and, only when none matches, walks up its parent folders until
 * one does. ExclusionFilter remembers the verdict of the last folder, so that files asked for
 * folder by folder do not repeat the walk.
 */
#include "project/exclusion.h"

#include <algorithm>

namespace tallyra {
namespace {

// Unicode White_Space: U+0009..000D, 0020, 0085, 00A0, 1680, 2000..200A,
// 2028, 2029, 202F, 205F, 3000.
bool is_white_space(char32_t c) {
  return c == 0x20 || (c >= 0x09 && c <= 0x0D) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes the character at `i`, returning its length (1 for a stray byte).
std::size_t decode(std::string_view text, std::size_t i, char32_t& c) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  // A sequence cut off by the end of the text counts as one byte, so no read passes the end.
  if (length == 1 || i + length > text.size()) {
    c = lead;
    return 1;
  }
  // The shift leaves the payload bits of the lead byte: for E2 80 89 the length is 3, the mask
  // 0x0F, and the value grows from 2 to 0x80 to 0x2009, a white space.
  c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  return length;
}

// Trims Unicode white space at both ends.
std::string_view trim(std::string_view text) {
  // Starting with begin past end makes a text of white space alone come out empty.
  std::size_t begin = text.size(), end = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = 0;
    const std::size_t length = decode(text, i, c);
    if (!is_white_space(c)) {
      begin = std::min(begin, i);
      end = i + length;
    }
    i += length;
  }
  return begin < end ? text.substr(begin, end - begin) : std::string_view{};
}

Gitignore build_rules(std::span<const std::string> expressions) {
  GitignoreBuilder builder;
  for (const std::string& expression : expressions) {
    const std::string_view line = trim(expression);
    if (line.empty() || line.front() == '#') continue;
    (void)builder.add_line(line);  // a malformed expression is dropped
  }
  return std::move(builder).build();
}

}  // namespace

ExclusionMatcher::ExclusionMatcher(std::span<const std::string> expressions)
    : rules_(build_rules(expressions)) {}

bool ExclusionMatcher::excludes(std::string_view relative) const {
  if (rules_.empty() || relative.empty()) return false;
  // A match on the file itself, even one that re-includes it, settles the answer before its
  // folders count.
  const GitignoreMatch match = rules_.matched(relative, false);
  if (!match.is_none()) return match.is_ignore();
  const std::size_t slash = relative.rfind('/');
  return folder_verdict(slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash)) ==
         GitignoreMatch::Kind::ignore;
}

GitignoreMatch::Kind ExclusionMatcher::folder_verdict(std::string_view folder) const {
  while (!folder.empty()) {
    const GitignoreMatch match = rules_.matched(folder, true);
    // The nearest folder with a match wins: a/b/c is asked first, then a/b, then a.
    if (!match.is_none()) return match.kind;
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string_view::npos ? std::string_view{} : folder.substr(0, slash);
  }
  return GitignoreMatch::Kind::none;
}

bool ExclusionFilter::excludes(std::string_view relative) {
  if (matcher_.rules_.empty() || relative.empty()) return false;
  const GitignoreMatch match = matcher_.rules_.matched(relative, false);
  if (!match.is_none()) return match.is_ignore();
  const std::size_t slash = relative.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
  // The top folder's name is empty, so has_folder_ is needed to tell its stored verdict from none
  // stored yet.
  if (!has_folder_ || folder != folder_) {
    folder_.assign(folder);
    folder_verdict_ = matcher_.folder_verdict(folder);
    has_folder_ = true;
  }
  return folder_verdict_ == GitignoreMatch::Kind::ignore;
}

bool ExclusionMatcher::excludes_everything_below(std::string_view relative) const {
  // A re-including rule could bring back a file further down, so with one present the answer is
  // false, even for an ignored folder.
  return !rules_.has_whitelist() && !relative.empty() && rules_.matched(relative, true).is_ignore();
}

}  // namespace tallyra
