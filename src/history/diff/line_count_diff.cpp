#include "history/diff/line_count_diff.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {
namespace {

using LineId = std::uint32_t;
// Positions are computed in 64 bits and stored in 32 (the search's two
// vectors are its largest tables).
using Position = std::int64_t;
using StoredPosition = std::int32_t;
// A 128-bit product, for scaling a hash onto a table (a GCC and Clang extension).
__extension__ using WideProduct = unsigned __int128;
constexpr StoredPosition kBeyondLast = std::numeric_limits<StoredPosition>::max();

// Calls `visit` with each line of `text`, its '\n' included.
template <typename Visit>
void for_each_line(std::span<const char> text, Visit&& visit) {
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    const char* next = newline ? static_cast<const char*>(newline) + 1 : end;
    visit(std::string_view(at, static_cast<std::size_t>(next - at)));
    at = next;
  }
}

std::size_t count_lines(std::span<const char> text) {
  std::size_t lines = 0;
  for_each_line(text, [&](std::string_view) { ++lines; });
  return lines;
}

// How often a distinct line occurs on each side, up to a cap: only whether
// it occurs at all, or at least the many-matches mark (at most 1024 times),
// changes the diff.
struct Occurrences {
  std::uint16_t in_old = 0, in_new = 0;
};
constexpr std::uint16_t kCountedOccurrences = 0xffff;

void count_once_more(std::uint16_t& count) { count = count == kCountedOccurrences ? count : count + 1; }

// Every line as the id of its distinct text, and how often each distinct
// text occurs on each side.
struct ClassifiedLines {
  std::vector<LineId> old_ids, new_ids;
  std::vector<Occurrences> occurrences;  // by id
};

// The two texts as one run of bytes, the old one first: a line is named by
// where it starts in it.
class TwoTexts {
 public:
  TwoTexts(std::span<const char> old_text, std::span<const char> new_text) : old_(old_text), new_(new_text) {}

  std::uint32_t start_of(std::string_view line, bool in_new) const {
    const std::span<const char> text = in_new ? new_ : old_;
    return static_cast<std::uint32_t>((in_new ? old_.size() : 0) + static_cast<std::size_t>(line.data() - text.data()));
  }

  // Whether the line starting at `start` is `line`. A line ends at its
  // '\n' or at the end of its text: if `line` holds the same bytes and ends
  // in '\n', so does the other; if it has none, the other must end its text.
  bool holds(std::uint32_t start, std::string_view line) const {
    const bool in_new = start >= old_.size();
    const std::span<const char> text = in_new ? new_ : old_;
    const std::size_t at = in_new ? start - old_.size() : start;
    const std::size_t left = text.size() - at;
    if (left < line.size() || std::memcmp(text.data() + at, line.data(), line.size()) != 0) return false;
    return line.back() == '\n' || left == line.size();
  }

 private:
  std::span<const char> old_, new_;
};

// Distinct lines go into an open-addressing table of ids, sized once for
// every line being distinct and then at most two thirds full; a distinct
// line keeps only where it starts (4 bytes) and its counts (4 bytes). The
// table is freed before the search starts.
ClassifiedLines classify(std::span<const char> old_text, std::size_t old_lines, std::span<const char> new_text,
                         std::size_t new_lines) {
  const TwoTexts texts(old_text, new_text);
  const std::size_t lines = old_lines + new_lines;
  std::vector<LineId> slots(lines + lines / 2 + 1, 0);  // id + 1; 0 is empty
  std::vector<std::uint32_t> starts;
  ClassifiedLines result;
  starts.reserve(lines);
  result.occurrences.reserve(lines);
  result.old_ids.reserve(old_lines);
  result.new_ids.reserve(new_lines);
  const std::hash<std::string_view> hash;
  const auto intern = [&](std::string_view line, bool in_new) {
    // The hash scaled onto the table, without a division.
    auto at = static_cast<std::size_t>((static_cast<WideProduct>(hash(line)) * slots.size()) >> 64);
    while (const LineId slot = slots[at]) {
      if (texts.holds(starts[slot - 1], line)) return slot - 1;
      if (++at == slots.size()) at = 0;
    }
    const auto id = static_cast<LineId>(starts.size());
    slots[at] = id + 1;
    starts.push_back(texts.start_of(line, in_new));
    result.occurrences.emplace_back();
    return id;
  };
  for_each_line(old_text, [&](std::string_view line) {
    const LineId id = intern(line, false);
    count_once_more(result.occurrences[id].in_old);
    result.old_ids.push_back(id);
  });
  for_each_line(new_text, [&](std::string_view line) {
    const LineId id = intern(line, true);
    count_once_more(result.occurrences[id].in_new);
    result.new_ids.push_back(id);
  });
  return result;
}

// A power of two near the square root of `n`, as libgit2's line diff rounds
// it (its limits are taken from it, so the answers match).
Position rough_square_root(Position n) {
  Position root = 1;
  for (; n > 0; n >>= 2) root <<= 1;
  return root;
}

// Lines with many matches on the other side (at least the rough square root
// of the side's line count, capped) are set aside when they sit among lines
// without any: how far around one is looked at, and the part of that run
// (under one in four) that lines of many matches may make up for it to go.
constexpr Position kMatchScanWindow = 100;
constexpr Position kManyMatchesShare = 4;
constexpr Position kManyMatchesCap = 1024;

enum Match : std::uint8_t { kNone = 0, kSome = 1, kMany = 2 };

// Whether a line of many matches at `i` lies in a run mostly of unmatched
// lines within `[first, last]`.
bool among_unmatched(const std::vector<std::uint8_t>& match, Position i, Position first, Position last) {
  first = std::max(first, i - kMatchScanWindow);
  last = std::min(last, i + kMatchScanWindow);
  Position none_before = 0, many_before = 1;
  for (Position r = 1; i - r >= first; ++r) {
    if (match[static_cast<std::size_t>(i - r)] == kNone)
      ++none_before;
    else if (match[static_cast<std::size_t>(i - r)] == kMany)
      ++many_before;
    else
      break;
  }
  if (none_before == 0) return false;
  Position none_after = 0, many_after = 1;
  for (Position r = 1; i + r <= last; ++r) {
    if (match[static_cast<std::size_t>(i + r)] == kNone)
      ++none_after;
    else if (match[static_cast<std::size_t>(i + r)] == kMany)
      ++many_after;
    else
      break;
  }
  if (none_after == 0) return false;
  const Position none = none_before + none_after, many = many_before + many_after;
  return many * kManyMatchesShare < many + none;
}

// One side's lines between the common ends that the search has to place:
// the others (no match on the other side, or many among unmatched lines)
// are changed outright and only counted.
struct SearchedLines {
  std::vector<LineId> ids;
  Position set_aside = 0;
};

SearchedLines lines_to_search(const std::vector<LineId>& ids, std::size_t first, std::size_t end,
                              const std::vector<Occurrences>& occurrences, bool old_side) {
  const Position many = std::min(rough_square_root(static_cast<Position>(ids.size())), kManyMatchesCap);
  std::vector<std::uint8_t> match(end - first);
  for (std::size_t i = first; i < end; ++i) {
    const Occurrences& seen = occurrences[ids[i]];
    const Position matches = old_side ? seen.in_new : seen.in_old;
    match[i - first] = matches == 0 ? kNone : matches >= many ? kMany : kSome;
  }
  SearchedLines result;
  result.ids.reserve(end - first);
  const auto last = static_cast<Position>(match.size()) - 1;
  for (std::size_t i = first; i < end; ++i) {
    const auto at = static_cast<Position>(i - first);
    if (match[i - first] == kSome || (match[i - first] == kMany && !among_unmatched(match, at, 0, last)))
      result.ids.push_back(ids[i]);
    else
      ++result.set_aside;
  }
  return result;
}

// The linear-space Myers search over two id sequences, with libgit2's
// cut-offs: once a box costs more than `kHeuristicCost` it may split at a
// long enough diagonal run that has come far, and past `most_cost_` it
// splits at the furthest point reached. A box split by a cut-off is searched
// exactly on the side the cut-off chose.
class ChangeSearch {
 public:
  ChangeSearch(std::span<const LineId> a, std::span<const LineId> b)
      : a_(a.data()), b_(b.data()), vectors_(2 * diagonals(a, b) + 2) {
    forward_ = vectors_.data() + b.size() + 1;
    backward_ = forward_ + diagonals(a, b);
    most_cost_ = std::max(rough_square_root(diagonals(a, b)), kLeastMostCost);
  }

  // Lines of each side not kept by the search.
  LineChanges run(Position size_a, Position size_b) {
    LineChanges changed;
    std::vector<Box> boxes{{0, size_a, 0, size_b, false}};
    while (!boxes.empty()) {
      Box box = boxes.back();
      boxes.pop_back();
      while (box.off1 < box.lim1 && box.off2 < box.lim2 && a_[box.off1] == b_[box.off2]) ++box.off1, ++box.off2;
      while (box.off1 < box.lim1 && box.off2 < box.lim2 && a_[box.lim1 - 1] == b_[box.lim2 - 1]) --box.lim1, --box.lim2;
      if (box.off1 == box.lim1) {
        changed.additions += box.lim2 - box.off2;
      } else if (box.off2 == box.lim2) {
        changed.deletions += box.lim1 - box.off1;
      } else {
        const Split at = split(box);
        // The lower box first, as a recursion would take them.
        boxes.push_back({at.i1, box.lim1, at.i2, box.lim2, at.exact_after});
        boxes.push_back({box.off1, at.i1, box.off2, at.i2, at.exact_before});
      }
    }
    return changed;
  }

 private:
  static constexpr Position kLeastMostCost = 256;
  static constexpr Position kHeuristicCost = 256;
  static constexpr Position kSnakeLength = 20;
  static constexpr Position kHeuristicFactor = 4;

  struct Box {
    Position off1, lim1, off2, lim2;
    bool exact;
  };
  struct Split {
    Position i1 = 0, i2 = 0;
    bool exact_before = true, exact_after = true;
  };

  static Position diagonals(std::span<const LineId> a, std::span<const LineId> b) {
    return static_cast<Position>(a.size() + b.size() + 3);
  }

  Position fwd(Position d) const { return forward_[d]; }
  Position bwd(Position d) const { return backward_[d]; }
  void set_fwd(Position d, Position value) { forward_[d] = static_cast<StoredPosition>(value); }
  void set_bwd(Position d, Position value) { backward_[d] = static_cast<StoredPosition>(value); }

  Split split(const Box& box);
  bool cut_by_run(const Box& box, Position cost, Position fmin, Position fmax, Position bmin, Position bmax,
                  Split& at) const;
  Split cut_furthest(const Box& box, Position fmin, Position fmax, Position bmin, Position bmax) const;

  const LineId* a_;
  const LineId* b_;
  std::vector<StoredPosition> vectors_;
  StoredPosition* forward_;
  StoredPosition* backward_;
  Position most_cost_;
};

ChangeSearch::Split ChangeSearch::split(const Box& box) {
  const Position off1 = box.off1, lim1 = box.lim1, off2 = box.off2, lim2 = box.lim2;
  const Position dmin = off1 - lim2, dmax = lim1 - off2;
  const Position fmid = off1 - off2, bmid = lim1 - lim2;
  const bool odd = ((fmid - bmid) & 1) != 0;
  Position fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
  set_fwd(fmid, off1);
  set_bwd(bmid, lim1);
  for (Position cost = 1;; ++cost) {
    bool got_snake = false;
    // The diagonals reached grow by one each way, or shrink where the box
    // ends; the value beyond each end reads as "not reached".
    if (fmin > dmin)
      set_fwd(--fmin - 1, -1);
    else
      ++fmin;
    if (fmax < dmax)
      set_fwd(++fmax + 1, -1);
    else
      --fmax;
    for (Position d = fmax; d >= fmin; d -= 2) {
      Position i1 = fwd(d - 1) >= fwd(d + 1) ? fwd(d - 1) + 1 : fwd(d + 1);
      const Position from = i1;
      Position i2 = i1 - d;
      while (i1 < lim1 && i2 < lim2 && a_[i1] == b_[i2]) ++i1, ++i2;
      if (i1 - from > kSnakeLength) got_snake = true;
      set_fwd(d, i1);
      if (odd && bmin <= d && d <= bmax && bwd(d) <= i1) return {i1, i2, true, true};
    }
    if (bmin > dmin)
      set_bwd(--bmin - 1, kBeyondLast);
    else
      ++bmin;
    if (bmax < dmax)
      set_bwd(++bmax + 1, kBeyondLast);
    else
      --bmax;
    for (Position d = bmax; d >= bmin; d -= 2) {
      Position i1 = bwd(d - 1) < bwd(d + 1) ? bwd(d - 1) : bwd(d + 1) - 1;
      const Position from = i1;
      Position i2 = i1 - d;
      while (i1 > off1 && i2 > off2 && a_[i1 - 1] == b_[i2 - 1]) --i1, --i2;
      if (from - i1 > kSnakeLength) got_snake = true;
      set_bwd(d, i1);
      if (!odd && fmin <= d && d <= fmax && i1 <= fwd(d)) return {i1, i2, true, true};
    }
    if (box.exact) continue;
    Split at;
    if (got_snake && cost > kHeuristicCost && cut_by_run(box, cost, fmin, fmax, bmin, bmax, at)) return at;
    if (cost >= most_cost_) return cut_furthest(box, fmin, fmax, bmin, bmax);
  }
}

// A point on a diagonal run of `kSnakeLength` lines that has come far for
// its cost, forward first, then backward.
bool ChangeSearch::cut_by_run(const Box& box, Position cost, Position fmin, Position fmax, Position bmin, Position bmax,
                              Split& at) const {
  const Position off1 = box.off1, lim1 = box.lim1, off2 = box.off2, lim2 = box.lim2;
  const Position fmid = off1 - off2, bmid = lim1 - lim2;
  Position best = 0;
  for (Position d = fmax; d >= fmin; d -= 2) {
    const Position dd = d > fmid ? d - fmid : fmid - d;
    const Position i1 = fwd(d), i2 = i1 - d;
    const Position value = (i1 - off1) + (i2 - off2) - dd;
    if (value > kHeuristicFactor * cost && value > best && off1 + kSnakeLength <= i1 && i1 < lim1 &&
        off2 + kSnakeLength <= i2 && i2 < lim2) {
      for (Position k = 1; a_[i1 - k] == b_[i2 - k]; ++k) {
        if (k == kSnakeLength) {
          best = value;
          at = {i1, i2, true, false};
          break;
        }
      }
    }
  }
  if (best > 0) return true;
  for (Position d = bmax; d >= bmin; d -= 2) {
    const Position dd = d > bmid ? d - bmid : bmid - d;
    const Position i1 = bwd(d), i2 = i1 - d;
    const Position value = (lim1 - i1) + (lim2 - i2) - dd;
    if (value > kHeuristicFactor * cost && value > best && off1 < i1 && i1 <= lim1 - kSnakeLength && off2 < i2 &&
        i2 <= lim2 - kSnakeLength) {
      for (Position k = 0; a_[i1 + k] == b_[i2 + k]; ++k) {
        if (k == kSnakeLength - 1) {
          best = value;
          at = {i1, i2, false, true};
          break;
        }
      }
    }
  }
  return best > 0;
}

// The point that got furthest from its corner, forward or backward.
ChangeSearch::Split ChangeSearch::cut_furthest(const Box& box, Position fmin, Position fmax, Position bmin,
                                               Position bmax) const {
  const Position off1 = box.off1, lim1 = box.lim1, off2 = box.off2, lim2 = box.lim2;
  Position fbest = -1, fbest1 = -1;
  for (Position d = fmax; d >= fmin; d -= 2) {
    Position i1 = std::min(fwd(d), lim1), i2 = i1 - d;
    if (lim2 < i2) i1 = lim2 + d, i2 = lim2;
    if (fbest < i1 + i2) {
      fbest = i1 + i2;
      fbest1 = i1;
    }
  }
  Position bbest = std::numeric_limits<Position>::max(), bbest1 = bbest;
  for (Position d = bmax; d >= bmin; d -= 2) {
    Position i1 = std::max(off1, bwd(d)), i2 = i1 - d;
    if (i2 < off2) i1 = off2 + d, i2 = off2;
    if (i1 + i2 < bbest) {
      bbest = i1 + i2;
      bbest1 = i1;
    }
  }
  if ((lim1 + lim2) - bbest < fbest - (off1 + off2)) return {fbest1, fbest - fbest1, true, false};
  return {bbest1, bbest - bbest1, false, true};
}

LineChanges count_changes(std::span<const char> old_text, std::size_t old_lines, std::span<const char> new_text,
                          std::size_t new_lines) {
  SearchedLines old_side, new_side;
  {
    const ClassifiedLines lines = classify(old_text, old_lines, new_text, new_lines);
    const std::vector<LineId>& a = lines.old_ids;
    const std::vector<LineId>& b = lines.new_ids;
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(a.size(), b.size());
    while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
    std::size_t suffix = 0;
    while (suffix < shorter - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
    old_side = lines_to_search(a, prefix, a.size() - suffix, lines.occurrences, true);
    new_side = lines_to_search(b, prefix, b.size() - suffix, lines.occurrences, false);
  }
  ChangeSearch search(old_side.ids, new_side.ids);
  LineChanges changed =
      search.run(static_cast<Position>(old_side.ids.size()), static_cast<Position>(new_side.ids.size()));
  changed.deletions += old_side.set_aside;
  changed.additions += new_side.set_aside;
  return changed;
}

}  // namespace

Result<LineChanges> count_line_changes(std::span<const char> old_text, std::span<const char> new_text) {
  // Where a line starts in both texts is kept in 32 bits.
  if (old_text.size() + new_text.size() > kLongestCountedTexts)
    return Error{"too large to count changed lines: " + std::to_string(old_text.size() + new_text.size()) + " bytes"};
  const std::size_t old_lines = count_lines(old_text), new_lines = count_lines(new_text);
  // Every line of a side alone is changed.
  if (old_lines == 0 || new_lines == 0)
    return LineChanges{static_cast<std::int64_t>(new_lines), static_cast<std::int64_t>(old_lines)};
  if (old_lines + new_lines > kMostCountedLines)
    return Error{"too many lines to count changes: " + std::to_string(old_lines + new_lines)};
  try {
    return count_changes(old_text, old_lines, new_text, new_lines);
  } catch (const std::bad_alloc&) {
    return Error{"not enough memory to count changed lines"};
  }
}

}  // namespace tallyra
