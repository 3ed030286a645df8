#pragma once
// Lines one blob change adds and deletes, as libgit2's blob diff with
// default options counts them. libgit2 decides, as it always does, whether
// the change is binary (attributes of the path, diff drivers, a NUL near the
// start of either side): a binary change counts no lines. Text is diffed by
// libgit2 itself up to `compact_above_lines` lines on both sides together,
// and above that by `count_line_changes`, which gives the same counts with a
// small part of the memory (libgit2's line diff takes about 70 to 130 bytes
// a line: gigabytes for a text file of some tens of megabytes).
#include <cstddef>

#include "base/result.h"
#include "history/diff/line_changes.h"
#include "history/git/libgit2.h"

namespace tallyra {

// Up to this many lines, libgit2's own diff stays below about 150 MB.
inline constexpr std::size_t kCompactDiffAboveLines = std::size_t{1} << 20;

// Either blob may be null (an added or deleted file); `path` may be null (no
// attributes apply). Fails with libgit2's error, or the compact diff's.
Result<LineChanges> blob_line_changes(const git_blob* old_blob, const git_blob* new_blob, const char* path,
                                      std::size_t compact_above_lines = kCompactDiffAboveLines);

}  // namespace tallyra
