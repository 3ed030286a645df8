#pragma once
// The reference the diff tests hold the compact line diff to: libgit2's own
// line diff of two texts with default options.
#include <string_view>

#include "history/diff/line_changes.h"

namespace tallyra::testing {

// Lines added and deleted by libgit2's diff of two buffers, taken as text
// whatever bytes they hold.
LineChanges library_line_changes(std::string_view old_text, std::string_view new_text);

}  // namespace tallyra::testing
