#include "scan/internal/wildmatch.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

namespace tallyra::internal {
namespace {

// Outcomes of one recursive step. The two abort values stop retries early:
// once a '*' runs out of text nothing shorter can match (abort all), and a
// single '*' that reaches a '/' can only be helped by an outer '**'.
// kGaveUp is no answer: the match ran out of budget or was asked to stop.
enum Outcome : std::uint8_t { kMatch, kNoMatch, kAbortAll, kAbortToStarStar, kGaveUp };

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

// One match: the pattern and text, and what makes a hostile pair cheap. A
// plain run of the recursion is fast on every ordinary pattern, but a pattern
// with many '*' can retry the same text positions exponentially often
// ("a*a*a*a*b" against a long run of 'a'). So the plain run has a step
// budget linear in the sizes; past it the match starts again with the star
// loops memoized. A star loop's outcome depends only on where it starts in
// the pattern and the text, so each (pattern position, text position) pair
// is then worked out once, and the match costs O(pattern x text).
struct Match {
  const Byte* pattern;
  const Byte* p_end;
  const Byte* text;
  const Byte* t_end;
  const std::atomic<bool>* cancel = nullptr;
  std::uint64_t steps = 0;
  std::uint64_t budget = 0;  // plain run only
  bool memoized = false;
  // One row per pattern position a star loop starts at, made on first use;
  // one cell per text position (and the end), 0 while unknown, else the
  // outcome plus one.
  std::vector<std::vector<std::uint8_t>> rows = {};

  std::uint8_t* cell(const Byte* p, const Byte* t) {
    auto& row = rows[static_cast<std::size_t>(p - pattern)];
    if (row.empty()) row.assign(static_cast<std::size_t>(t_end - text) + 1, 0);
    return &row[static_cast<std::size_t>(t - text)];
  }

  // Counts a step; false when the match must give up: over budget on the
  // plain run, or asked to stop.
  bool step() {
    ++steps;
    if (!memoized) return steps <= budget;
    return (steps & 1023) != 0 || !cancel || !cancel->load(std::memory_order_relaxed);
  }
};

Outcome match_from(Match& m, const Byte* p, const Byte* t);

// The retries of a '*' (or '**' with `match_slash`) whose run ends just
// before `p`, from text position `t` on.
Outcome star_loop(Match& m, const Byte* p, const Byte* t, bool match_slash) {
  const Byte* const t_end = m.t_end;
  const Byte* const first = t;
  Outcome result;
  bool decided_at_t = true;  // false when `result` does not hold for `t` itself
  while (true) {
    if (m.memoized) {
      if (const std::uint8_t known = *m.cell(p, t)) {
        result = static_cast<Outcome>(known - 1);
        break;
      }
    }
    if (!m.step()) return kGaveUp;
    if (t == t_end) {
      result = kAbortAll;
      break;
    }
    if (!is_glob_special(*p)) {
      // Skip straight to the next occurrence of the literal that follows.
      const Byte want = *p;
      while (t < t_end && (match_slash || *t != '/') && *t != want) ++t;
      if (t == t_end || *t != want) {
        result = kNoMatch;
        decided_at_t = false;  // from `t` itself the loop may answer otherwise
        break;
      }
    }
    const Outcome inner = match_from(m, p, t);
    if (inner == kGaveUp) return kGaveUp;
    if (inner != kNoMatch) {
      if (!match_slash || inner != kAbortToStarStar) {
        result = inner;
        break;
      }
    } else if (!match_slash && *t == '/') {
      result = kAbortToStarStar;
      break;
    }
    ++t;
  }
  if (m.memoized) {
    // Every position passed on the way leads to the same outcome.
    for (const Byte* at = first; at < t; ++at) *m.cell(p, at) = static_cast<std::uint8_t>(result + 1);
    if (decided_at_t) *m.cell(p, t) = static_cast<std::uint8_t>(result + 1);
  }
  return result;
}

Outcome match_from(Match& m, const Byte* p, const Byte* t) {
  const Byte* const pattern = m.pattern;
  const Byte* const p_end = m.p_end;
  const Byte* const t_end = m.t_end;
  if (!m.step()) return kGaveUp;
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
            if (p < p_end && *p == '/') {
              const Outcome none = match_from(m, p + 1, t);
              if (none == kMatch || none == kGaveUp) return none;
            }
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
        return star_loop(m, p, t, match_slash);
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

namespace {
thread_local const std::atomic<bool>* match_cancel = nullptr;
}  // namespace

GlobCancelScope::GlobCancelScope(const std::atomic<bool>* cancel) : saved_(match_cancel) { match_cancel = cancel; }
GlobCancelScope::~GlobCancelScope() { match_cancel = saved_; }

bool glob_matches(std::string_view pattern, std::string_view text, GlobEffort effort) {
  const auto* p = reinterpret_cast<const Byte*>(pattern.data());
  const auto* t = reinterpret_cast<const Byte*>(text.data());
  Match m{.pattern = p, .p_end = p + pattern.size(), .text = t, .t_end = t + text.size(), .cancel = match_cancel};
  // Enough for any ordinary pattern, whose retries stay near one pass over
  // the text per '*'.
  m.budget = effort == GlobEffort::plain ? UINT64_MAX : 64 + 8 * (pattern.size() + text.size());
  Outcome outcome = kGaveUp;
  if (effort != GlobEffort::memoized) outcome = match_from(m, p, t);
  if (outcome == kGaveUp && !(m.cancel && m.cancel->load(std::memory_order_relaxed))) {
    m.memoized = true;
    m.steps = 0;
    m.rows.resize(pattern.size() + 1);
    outcome = match_from(m, p, t);
  }
  return outcome == kMatch;
}

}  // namespace tallyra::internal
