#pragma once
// The glob engine behind gitignore patterns: '*' and '?' never match '/',
// '**' between slashes (or at either end) matches any number of folders,
// bracket classes with ranges, '!' or '^' negation and [:name:] classes,
// '\' escapes. Byte-wise and case-sensitive. Internal to the matcher.
#include <string_view>

namespace tallyra::internal {

// Whether `pattern` is well formed: every class is closed, every [:name:]
// is known and no '\' ends it. Only such patterns may be matched.
bool is_valid_glob(std::string_view pattern);

// Whether the whole of `text` matches `pattern` (a valid glob).
bool glob_matches(std::string_view pattern, std::string_view text);

}  // namespace tallyra::internal
