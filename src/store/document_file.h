#pragma once
// Whole-file reads and crash-safe whole-file replacement of store documents.
// Errors carry the system's text only; the store adds its own prefixes.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyra {

// Documents are read whole and parsed into a tree several times their size, so
// a larger file is refused as unreadable rather than read: its loaders fall
// back to their defaults, as for any unreadable document.
inline constexpr std::size_t kMaxDocumentBytes = 64 << 20;

// The whole file as text. Fails when it is missing, unreadable, not a regular
// file or larger than kMaxDocumentBytes, and when the bytes are not valid
// UTF-8.
Result<std::string> read_text_file(const std::filesystem::path& path);

// Replaces the file at `path` by `bytes` so that every reader sees either the
// old or the new content: the bytes go to a fresh temporary file in the same
// folder, which is flushed to disk and renamed over `path`; the folder is then
// flushed so that the rename survives a crash. On failure the temporary file is
// removed and `path` is untouched. New files get mode 0666 minus the umask.
Status replace_file(const std::filesystem::path& path, std::string_view bytes);

// Waits for the replacements under way to finish and holds every later one
// back for good: for a program that is about to end without waiting for its
// calls, so that no document is left half-replaced by the exit.
void stop_file_replacements();

}  // namespace tallyra
