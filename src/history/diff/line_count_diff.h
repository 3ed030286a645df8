#pragma once
// Counts the lines one text adds and deletes against another, giving the
// counts of libgit2's line diff with default options at a fraction of its
// memory: it takes the same steps (common ends trimmed, lines without a match
// on the other side set aside, the same Myers search with the same cost
// cut-offs), but keeps only what counting needs.
//
// Lines: '\n' ends a line and belongs to it; a last line without '\n' is a
// line too, and differs from the same text with '\n' (so a change of the
// missing final newline alone counts one line deleted and one added). No
// other byte is special: "\r\n" is a line whose text ends in '\r'. Equal
// lines are equal bytes.
//
// Cost, for L lines in both texts together and U distinct lines among them.
// Memory: while lines are classified, 10 bytes per line (a table of 4-byte
// slots 1.5 times as long as L, and the line's id) and 8 bytes per distinct
// line; then, for the search, at most 13 bytes per line. The texts are read in
// place, never copied. libgit2's diff takes about 70 to 130 bytes per line.
// Time: linear in the bytes to read and classify; the search grows as
// libgit2's does (it stops refining a part once its cost passes a power of
// two near the square root of L, at least 256), so it is as bounded.
#include <cstddef>
#include <span>

#include "base/result.h"
#include "history/diff/line_changes.h"

namespace tallyra {

// More lines than this in both texts together, or more bytes than
// `kLongestCountedTexts`, are refused: positions are kept in 32 bits. A text
// of 512 MiB holds at most 2^29 lines.
inline constexpr std::size_t kMostCountedLines = std::size_t{1} << 30;
inline constexpr std::size_t kLongestCountedTexts = 0xffffffffu;

// Deletions are lines of `old_text` not kept, additions lines of `new_text`
// not kept. Fails, without counting, above those limits or when memory runs
// out.
Result<LineChanges> count_line_changes(std::span<const char> old_text, std::span<const char> new_text);

}  // namespace tallyra
