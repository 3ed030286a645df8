#pragma once
// Keeps a document's bytes under a name of their own before the store writes
// over them, so that a list the program could not read (or is about to
// replace wholesale) stays recoverable by hand.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace tallyra {

// Keeps the regular file at `path` as `PATH.LABEL-YYYYMMDD-HHMMSS` (local
// time) in the same folder, adding "-2", "-3", ... when that name is taken, so
// that no earlier copy is ever overwritten. The bytes are kept by a second
// link to the file, which works whatever the file's mode; where the file
// system has no links they are copied. Answers the name used.
Result<std::filesystem::path> keep_copy(const std::filesystem::path& path, std::string_view label);

}  // namespace tallyra
