#pragma once
// Lines one blob change adds and deletes, as libgit2's blob diff with
// default options counts them. Where attributes apply to the path, libgit2
// decides, as it always does, whether the change is binary (attributes of
// the path, diff drivers, a NUL near the start of either side): a binary
// change counts no lines. Text is diffed by libgit2 itself up to
// `compact_above_lines` lines on both sides together, and above that by
// `count_line_changes`, which gives the same counts with a small part of the
// memory (libgit2's line diff takes about 70 to 130 bytes a line: gigabytes
// for a text file of some tens of megabytes).
//
// Where no attribute applies (no path given), libgit2 goes by the content
// alone, and so does this, without libgit2: the whole diff is
// `count_line_changes`, which spares the per-diff setup, the attribute and
// driver lookups and most of the allocations of libgit2's blob diff.
#include <cstddef>
#include <span>

#include "base/result.h"
#include "history/diff/line_changes.h"
#include "history/git/libgit2.h"

namespace tallyra {

// Up to this many lines, libgit2's own diff stays below about 150 MB.
inline constexpr std::size_t kCompactDiffAboveLines = std::size_t{1} << 20;

// libgit2 takes a blob above 512 MiB for binary in any diff (the default
// max_size of git_diff_options, as git's core.bigFileThreshold).
inline constexpr std::size_t kLargestDiffedBlob = std::size_t{512} << 20;

// How libgit2 tells binary content from text where no attribute says:
// a NUL byte within the first 8000 bytes, or a blob above
// `kLargestDiffedBlob`. A change is binary when either side is.
inline constexpr std::size_t kBinaryProbeBytes = 8000;
bool looks_binary(std::span<const char> content);

// Either blob may be null (an added or deleted file); `path` may be null (no
// attributes apply). Fails with libgit2's error, or the compact diff's.
Result<LineChanges> blob_line_changes(const git_blob* old_blob, const git_blob* new_blob, const char* path,
                                      std::size_t compact_above_lines = kCompactDiffAboveLines);

}  // namespace tallyra
