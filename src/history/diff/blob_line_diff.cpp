#include "history/diff/blob_line_diff.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "history/diff/line_count_diff.h"
#include "history/diff/tree_entries.h"

namespace tallyra {
namespace {

std::span<const char> text_of(const git_blob* blob) {
  if (!blob) return {};
  return {static_cast<const char*>(git_blob_rawcontent(blob)), static_cast<std::size_t>(git_blob_rawsize(blob))};
}

// At most `limit` + 1: counting stops once the limit is passed.
std::size_t lines_up_to(std::span<const char> text, std::size_t limit) {
  std::size_t lines = 0;
  const char* at = text.data();
  const char* const end = at + text.size();
  while (at < end && lines <= limit) {
    const void* newline = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    at = newline ? static_cast<const char*>(newline) + 1 : end;
    ++lines;
  }
  return lines;
}

struct DeltaSeen {
  bool seen = false;
  bool binary = false;
};

// With only a file callback, libgit2 decides what the change is (binary or
// text, from the blobs and the path's attributes) and stops before diffing.
int note_delta(const git_diff_delta* delta, float, void* payload) {
  auto* seen = static_cast<DeltaSeen*>(payload);
  seen->seen = true;
  seen->binary = (delta->flags & GIT_DIFF_FLAG_BINARY) != 0;
  return 0;
}

}  // namespace

bool looks_binary(std::span<const char> content) {
  if (content.empty()) return false;
  return content.size() > kLargestDiffedBlob ||
         std::memchr(content.data(), '\0', std::min(content.size(), kBinaryProbeBytes)) != nullptr;
}

Result<LineChanges> blob_line_changes(const git_blob* old_blob, const git_blob* new_blob, const char* path,
                                      std::size_t compact_above_lines) {
  const std::span<const char> old_text = text_of(old_blob), new_text = text_of(new_blob);
  if (!path) {
    // Both sides the same blob: libgit2 sees no change at all.
    if (old_blob && new_blob && git_oid_equal(git_blob_id(old_blob), git_blob_id(new_blob))) return LineChanges{};
    if (looks_binary(old_text) || looks_binary(new_text)) return LineChanges{};
    return count_line_changes(old_text, new_text);
  }
  // A line takes a byte at least: small blobs need no count.
  const bool large =
      old_text.size() + new_text.size() > compact_above_lines &&
      lines_up_to(old_text, compact_above_lines) + lines_up_to(new_text, compact_above_lines) > compact_above_lines;
  if (!large) {
    LineChanges changed;
    if (const int code = git_diff_blobs(old_blob, path, new_blob, path, nullptr, nullptr, nullptr, nullptr,
                                        count_diff_line, &changed))
      return git_failure(code);
    return changed;
  }
  DeltaSeen delta;
  if (const int code =
          git_diff_blobs(old_blob, path, new_blob, path, nullptr, note_delta, nullptr, nullptr, nullptr, &delta))
    return git_failure(code);
  // No delta: both sides are the same blob.
  if (!delta.seen || delta.binary) return LineChanges{};
  return count_line_changes(old_text, new_text);
}

}  // namespace tallyra
