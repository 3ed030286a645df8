#include "scan/internal/wildmatch.h"

#include <cstring>

namespace tallyra::internal {
namespace {

// Outcomes of one recursive step. The two abort values stop retries early:
// once a '*' runs out of text nothing shorter can match (abort all), and a
// single '*' that reaches a '/' can only be helped by an outer '**'.
enum Outcome { kMatch, kNoMatch, kAbortAll, kAbortToStarStar };

using Byte = unsigned char;

bool is_glob_special(Byte c) { return c == '*' || c == '?' || c == '[' || c == '\\'; }

bool in_named_class(std::string_view name, Byte c, bool& known) {
  known = true;
  const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
  if (name == "alnum") return upper || lower || digit;
  if (name == "alpha") return upper || lower;
  if (name == "blank") return c == ' ' || c == '\t';
  if (name == "cntrl") return c < 0x20 || c == 0x7F;
  if (name == "digit") return digit;
  if (name == "graph") return c > 0x20 && c < 0x7F;
  if (name == "lower") return lower;
  if (name == "print") return c >= 0x20 && c < 0x7F;
  if (name == "punct") return c > 0x20 && c < 0x7F && !upper && !lower && !digit;
  if (name == "space") return c == ' ' || (c >= '\t' && c <= '\r');
  if (name == "upper") return upper;
  if (name == "xdigit") return digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  known = false;
  return false;
}

// Matches the class that starts just after '[' at `p` against `c`. Leaves `p`
// on the closing ']'. Returns false in `ok` for a malformed class.
bool class_matches(const Byte*& p, const Byte* end, Byte c, bool& ok) {
  ok = false;
  auto at = [&](const Byte* q) -> Byte { return q < end ? *q : 0; };
  Byte p_ch = at(p);
  bool negated = false;
  if (p_ch == '!' || p_ch == '^') {
    negated = true;
    p_ch = at(++p);
  }
  Byte prev_ch = 0;
  bool matched = false;
  do {
    if (p >= end) return false;
    if (p_ch == '\\') {
      p_ch = at(++p);
      if (p >= end) return false;
      if (c == p_ch) matched = true;
    } else if (p_ch == '-' && prev_ch && p + 1 < end && p[1] != ']') {
      p_ch = at(++p);
      if (p_ch == '\\') {
        p_ch = at(++p);
        if (p >= end) return false;
      }
      if (c <= p_ch && c >= prev_ch) matched = true;
      p_ch = 0;  // a range cannot start a further range
    } else if (p_ch == '[' && at(p + 1) == ':') {
      const Byte* name_start = p + 2;
      const Byte* q = name_start;
      while (q < end && *q != ']') ++q;
      if (q >= end) return false;
      if (q - name_start < 1 || q[-1] != ':') {
        // No ":]": an ordinary '[' in the set.
        if (c == '[') matched = true;
      } else {
        bool known = false;
        const std::string_view name(reinterpret_cast<const char*>(name_start),
                                    static_cast<std::size_t>(q - 1 - name_start));
        if (in_named_class(name, c, known)) matched = true;
        if (!known) return false;
        p = q;
        p_ch = 0;
      }
    } else if (c == p_ch) {
      matched = true;
    }
    prev_ch = p_ch;
    p_ch = at(++p);
  } while (p < end && p_ch != ']');
  if (p >= end) return false;
  ok = true;
  return matched != negated;
}

Outcome match_from(const Byte* const pattern, const Byte* p, const Byte* const p_end, const Byte* t,
                   const Byte* const t_end) {
  for (; p < p_end; ++p, ++t) {
    Byte p_ch = *p;
    if (t == t_end && p_ch != '*') return kAbortAll;
    Byte t_ch = t < t_end ? *t : 0;
    switch (p_ch) {
      case '\\':
        p_ch = *++p;
        [[fallthrough]];
      default:
        if (t_ch != p_ch) return kNoMatch;
        continue;
      case '?':
        if (t_ch == '/') return kNoMatch;
        continue;
      case '[': {
        ++p;
        bool ok = false;
        const bool in = class_matches(p, p_end, t_ch, ok);
        if (!ok) return kAbortAll;
        if (!in || t_ch == '/') return kNoMatch;
        continue;
      }
      case '*': {
        bool match_slash = false;
        if (++p < p_end && *p == '*') {
          const Byte* prev_p = p - 2;
          while (++p < p_end && *p == '*') {
          }
          const bool starts_component = prev_p < pattern || *prev_p == '/';
          const bool ends_component = p == p_end || *p == '/' || (*p == '\\' && p + 1 < p_end && p[1] == '/');
          if (starts_component && ends_component) {
            // "**/" may also match no folder at all.
            if (p < p_end && *p == '/' && match_from(pattern, p + 1, p_end, t, t_end) == kMatch) return kMatch;
            match_slash = true;
          }
        }
        if (p == p_end) {
          if (!match_slash && std::memchr(t, '/', static_cast<std::size_t>(t_end - t))) return kNoMatch;
          return kMatch;
        }
        if (!match_slash && *p == '/') {
          // A single '*' before '/' takes the rest of this folder name.
          const void* slash = std::memchr(t, '/', static_cast<std::size_t>(t_end - t));
          if (!slash) return kNoMatch;
          t = static_cast<const Byte*>(slash);
          break;  // the loop consumes the slash on both sides
        }
        while (true) {
          if (t == t_end) break;
          if (!is_glob_special(*p)) {
            // Skip straight to the next occurrence of the literal that follows.
            const Byte want = *p;
            while (t < t_end && (match_slash || *t != '/') && *t != want) ++t;
            if (t == t_end || *t != want) return kNoMatch;
          }
          const Outcome inner = match_from(pattern, p, p_end, t, t_end);
          if (inner != kNoMatch) {
            if (!match_slash || inner != kAbortToStarStar) return inner;
          } else if (!match_slash && *t == '/') {
            return kAbortToStarStar;
          }
          ++t;
        }
        return kAbortAll;
      }
    }
  }
  return t != t_end ? kNoMatch : kMatch;
}

}  // namespace

bool is_valid_glob(std::string_view pattern) {
  const auto* p = reinterpret_cast<const Byte*>(pattern.data());
  const auto* end = p + pattern.size();
  while (p < end) {
    if (*p == '\\') {
      if (p + 1 >= end) return false;
      p += 2;
    } else if (*p == '[') {
      ++p;
      bool ok = false;
      // Any byte will do: only the shape of the class is checked.
      (void)class_matches(p, end, 'a', ok);
      if (!ok) return false;
      ++p;
    } else {
      ++p;
    }
  }
  return true;
}

bool glob_matches(std::string_view pattern, std::string_view text) {
  const auto* p = reinterpret_cast<const Byte*>(pattern.data());
  const auto* t = reinterpret_cast<const Byte*>(text.data());
  return match_from(p, p, p + pattern.size(), t, t + text.size()) == kMatch;
}

}  // namespace tallyra::internal
