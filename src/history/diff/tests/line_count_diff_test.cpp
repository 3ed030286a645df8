// The compact line diff against libgit2's own on texts of many shapes: the
// counts must be equal, including where libgit2's cost cut-offs give more
// than the fewest changes.
#include "history/diff/line_count_diff.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "history/diff/tests/library_counts.h"

namespace tallyra {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines, std::string_view end = "\n") {
  std::string text;
  for (const std::string& line : lines) (text += line) += end;
  return text;
}

// "<prefix><n>" for n in [from, from + count).
Lines numbered(int from, int count, const std::string& prefix = "line ") {
  Lines lines;
  for (int n = from; n < from + count; ++n) lines.push_back(prefix + std::to_string(n));
  return lines;
}

// Lines drawn from `distinct` texts: a small vocabulary makes every line
// recur many times.
Lines drawn(std::mt19937& random, int count, int distinct) {
  Lines lines;
  for (int i = 0; i < count; ++i) lines.push_back("word " + std::to_string(random() % distinct));
  return lines;
}

// `edits` random deletions, insertions and replacements of runs of 1 to 5
// lines; new lines come from `vocabulary` texts, or are new to both sides
// when it is 0.
Lines edited(Lines lines, std::uint32_t seed, int edits, int vocabulary = 0) {
  std::mt19937 random(seed);
  int fresh = 0;
  const auto new_line = [&] {
    return vocabulary ? "word " + std::to_string(random() % vocabulary) : "new " + std::to_string(fresh++);
  };
  for (int e = 0; e < edits; ++e) {
    const std::size_t at = lines.empty() ? 0 : random() % lines.size();
    const std::size_t run = 1 + random() % 5;
    switch (random() % 3) {
      case 0:
        lines.erase(lines.begin() + at, lines.begin() + std::min(lines.size(), at + run));
        break;
      case 1:
        for (std::size_t i = 0; i < run; ++i) lines.insert(lines.begin() + at, new_line());
        break;
      default:
        for (std::size_t i = at; i < std::min(lines.size(), at + run); ++i) lines[i] = new_line();
    }
  }
  return lines;
}

Lines moved(Lines lines, std::size_t from, std::size_t count, std::size_t to) {
  Lines block(lines.begin() + from, lines.begin() + from + count);
  lines.erase(lines.begin() + from, lines.begin() + from + count);
  lines.insert(lines.begin() + to, block.begin(), block.end());
  return lines;
}

// Each line at `step` intervals in [from, to) traded with the next.
Lines swapped_every(Lines lines, std::size_t step, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i + 1 < to; i += step) std::swap(lines[i], lines[i + 1]);
  return lines;
}

struct TextPair {
  std::string old_text, new_text;
};

void expect_library_counts(const TextPair& pair) {
  const LineChanges expected = testing::library_line_changes(pair.old_text, pair.new_text);
  const Result<LineChanges> counted = count_line_changes(pair.old_text, pair.new_text);
  ASSERT_TRUE(counted.ok()) << counted.error();
  EXPECT_EQ(counted->additions, expected.additions);
  EXPECT_EQ(counted->deletions, expected.deletions);
}

TEST(LineCountDiff, CountsAsLibgit2OnEveryShape) {
  const struct {
    const char* name;
    std::function<TextPair()> texts;
  } cases[] = {
      {"nothing changed",
       [] {
         return TextPair{joined(numbered(0, 3000)), joined(numbered(0, 3000))};
       }},
      {"both sides empty",
       [] {
         return TextPair{"", ""};
       }},
      {"an added file",
       [] {
         return TextPair{"", joined(numbered(0, 120))};
       }},
      {"a deleted file",
       [] {
         return TextPair{joined(numbered(0, 120)), ""};
       }},
      {"every line changed",
       [] {
         return TextPair{joined(numbered(0, 2000)), joined(numbered(0, 2000, "other "))};
       }},
      {"the final newline removed",
       [] {
         return TextPair{"a\nb\nc\n", "a\nb\nc"};
       }},
      {"the final newline added",
       [] {
         return TextPair{"a\nb\nc", "a\nb\nc\n"};
       }},
      {"both without a final newline, the last line changed",
       [] {
         return TextPair{"a\nb", "a\nc"};
       }},
      {"a lone line without newline against an empty line",
       [] {
         return TextPair{"x", "\n"};
       }},
      {"only empty lines",
       [] {
         return TextPair{"\n\n\n\n\n", "\n\n"};
       }},
      {"empty lines among edits",
       [] {
         Lines old_lines = numbered(0, 3000);
         for (std::size_t i = 0; i < old_lines.size(); i += 3) old_lines[i].clear();
         return TextPair{joined(old_lines), joined(edited(old_lines, 7, 150))};
       }},
      {"CRLF against LF",
       [] {
         return TextPair{joined(numbered(0, 500), "\r\n"), joined(numbered(0, 500))};
       }},
      {"some lines turned CRLF",
       [] {
         Lines lines = numbered(0, 2000), changed = lines;
         for (std::size_t i = 0; i < changed.size(); i += 7) changed[i] += '\r';
         return TextPair{joined(lines), joined(changed)};
       }},
      {"bytes that are no line ends: CR, NUL",
       [] {
         return TextPair{std::string("a\rb\nc\0d\ne\n", 10), std::string("a\rb\nc\0e\ne\n", 10)};
       }},
      {"a block moved down",
       [] {
         return TextPair{joined(numbered(0, 3000)), joined(moved(numbered(0, 3000), 500, 300, 2200))};
       }},
      {"two blocks swapped",
       [] {
         const Lines lines = numbered(0, 4000);
         return TextPair{joined(lines), joined(moved(moved(lines, 3000, 900, 100), 1000, 900, 3100))};
       }},
      {"random edits on 4,000 distinct lines",
       [] {
         return TextPair{joined(numbered(0, 4000)), joined(edited(numbered(0, 4000), 1, 200))};
       }},
      {"random edits on 4,000 lines of 8 texts",
       [] {
         std::mt19937 random(2);
         const Lines lines = drawn(random, 4000, 8);
         return TextPair{joined(lines), joined(edited(lines, 3, 200, 8))};
       }},
      {"recurring lines between rewritten ones",
       [] {
         // A line that occurs everywhere is set aside before the search
         // where it sits among lines that match nothing (the middle third,
         // rewritten whole), and kept where matched lines are near.
         Lines old_lines, new_lines;
         for (int i = 0; i < 3000; ++i) {
           const bool common = i % 10 == 0;
           const bool rewritten = (i >= 1000 && i < 2000) || i % 3 == 1;
           old_lines.push_back(common ? "}" : "old " + std::to_string(i));
           new_lines.push_back(common ? "}" : rewritten ? "new " + std::to_string(i) : "old " + std::to_string(i));
         }
         return TextPair{joined(old_lines), joined(new_lines)};
       }},
      {"two unrelated texts of 40 recurring lines",
       [] {
         std::mt19937 random(4);
         const Lines old_lines = drawn(random, 6000, 40);
         return TextPair{joined(old_lines), joined(drawn(random, 6000, 40))};
       }},
      {"long equal runs between dense changes",
       [] {
         // Costly enough for the search to cut at long diagonal runs.
         const Lines lines = numbered(0, 40000);
         Lines changed = lines;
         for (std::size_t i = 0; i < changed.size(); ++i)
           if (i % 30 < 9) changed[i] = "new " + std::to_string(i);
         return TextPair{joined(lines), joined(changed)};
       }},
      {"neighbours swapped every 25 lines of 40,000",
       [] {
         // Cheap changes far apart that no line-matching step removes: the
         // search cuts at a long diagonal run reached from the start.
         const Lines lines = numbered(0, 40000);
         return TextPair{joined(lines), joined(swapped_every(lines, 25, 0, lines.size()))};
       }},
      {"neighbours swapped every 4 lines, then every 25",
       [] {
         // Too dense near the start for a cut there: the cut is at a run
         // reached from the end.
         const Lines lines = numbered(0, 40000);
         return TextPair{joined(lines),
                         joined(swapped_every(swapped_every(lines, 4, 0, 20000), 25, 20000, lines.size()))};
       }},
      {"every other line rewritten",
       [] {
         const Lines lines = numbered(0, 100000);
         Lines changed = lines;
         for (std::size_t i = 0; i < changed.size(); i += 2) changed[i] = "x" + std::to_string(i);
         return TextPair{joined(lines), joined(changed)};
       }},
      {"dense edits of recurring lines over 30,000 lines",
       [] {
         std::mt19937 random(5);
         const Lines lines = drawn(random, 30000, 300);
         return TextPair{joined(lines), joined(edited(lines, 6, 4000, 300))};
       }},
      {"a large text that lost its final newline",
       [] {
         const std::string text = joined(edited(numbered(0, 20000), 8, 50));
         return TextPair{text, text.substr(0, text.size() - 1)};
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expect_library_counts(c.texts());
  }
}

TEST(LineCountDiff, CountsAsLibgit2WhereItsShortcutsDecide) {
  // libgit2 gives up the fewest changes for speed: it sets aside recurring
  // lines among unmatched ones, and cuts costly searches short. Texts where
  // those choices decide the counts, at densities around their thresholds.
  std::mt19937 random(11);
  for (const int spacing : {2, 3, 4, 5, 7, 9, 13}) {
    for (const int recurring_in : {3, 4, 6, 8}) {
      SCOPED_TRACE("changes every " + std::to_string(spacing) + " lines, a recurring line every " +
                   std::to_string(recurring_in));
      // Recurring lines ("}", and "{" about 40 times: often, but below the
      // many-matches mark of a text this long) between numbered ones; runs
      // of them rewritten, the rest shuffled near their place.
      Lines lines;
      for (int n = 0; n < 6000; ++n)
        lines.push_back(n % recurring_in == 0 ? "}" : n % 150 == 1 ? "{" : "line " + std::to_string(n));
      Lines changed = lines;
      for (std::size_t at = 0; at + 1 < changed.size(); at += 1 + random() % (2 * spacing)) {
        if (changed[at] == "}" || changed[at] == "{") continue;
        switch (random() % 4) {
          case 0:
            std::swap(changed[at], changed[at + 1]);
            break;
          case 1:
            std::swap(changed[at], changed[std::min(changed.size() - 1, at + random() % 40)]);
            break;
          default:
            for (std::size_t i = at; i < std::min(changed.size(), at + random() % 120); ++i)
              if (changed[i] != "}" && changed[i] != "{") changed[i] = "new " + std::to_string(i);
        }
      }
      expect_library_counts({joined(lines), joined(changed)});
    }
  }
}

TEST(LineCountDiff, CountsAsLibgit2WhereItsSearchIsCutShort) {
  // Texts long enough (40,000 lines) for libgit2 to cut the search at
  // diagonal runs of about 20 equal lines that came far for their cost, with
  // swaps spaced around those marks, and a region of shuffled recurring lines
  // whose cost passes every cut-off.
  std::mt19937 random(13);
  for (const int spacing : {3, 4, 5, 6, 19, 21, 22, 23}) {
    for (const bool dense_region : {false, true}) {
      SCOPED_TRACE("swaps every " + std::to_string(spacing) + " lines" + (dense_region ? ", a dense region" : ""));
      Lines lines = numbered(0, 40000);
      if (dense_region) {
        const Lines recurring = drawn(random, 3000, 30);
        std::copy(recurring.begin(), recurring.end(), lines.begin() + 25000);
      }
      Lines changed = swapped_every(lines, static_cast<std::size_t>(spacing), 0, 20000);
      changed = swapped_every(changed, static_cast<std::size_t>(spacing) + random() % 3, 20000, 40000);
      if (dense_region) {
        const Lines recurring = drawn(random, 3000, 30);
        std::copy(recurring.begin(), recurring.end(), changed.begin() + 25000);
      }
      expect_library_counts({joined(lines), joined(changed)});
    }
  }
}

TEST(LineCountDiff, CountsAsLibgit2OnSmallRandomPairs) {
  // Short texts of few distinct lines, with or without a final newline,
  // reach the corners a hand-made table misses.
  std::mt19937 random(9);
  for (int round = 0; round < 400; ++round) {
    const int distinct = 1 + static_cast<int>(random() % 5);
    Lines old_lines = drawn(random, static_cast<int>(random() % 40), distinct);
    const Lines new_lines = edited(old_lines, random(), static_cast<int>(random() % 8), distinct);
    TextPair pair{joined(old_lines), joined(new_lines)};
    if (random() % 3 == 0 && !pair.old_text.empty()) pair.old_text.pop_back();
    if (random() % 3 == 0 && !pair.new_text.empty()) pair.new_text.pop_back();
    SCOPED_TRACE("round " + std::to_string(round) + ": " + pair.old_text + " | " + pair.new_text);
    expect_library_counts(pair);
  }
}

}  // namespace
}  // namespace tallyra
