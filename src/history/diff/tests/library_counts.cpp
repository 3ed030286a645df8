/*
 * Runs libgit2's buffer diff on two texts and returns what `count_diff_line` gathers in `changed`
 * through the line callbacks.
 */
#include "history/diff/tests/library_counts.h"

#include <gtest/gtest.h>

#include "history/diff/tree_entries.h"
#include "history/git/libgit2.h"

namespace tallyra::testing {

LineChanges library_line_changes(std::string_view old_text, std::string_view new_text) {
  ensure_libgit2();
  git_diff_options options;
  git_diff_options_init(&options, GIT_DIFF_OPTIONS_VERSION);
  // Without this flag, a NUL near the start would make libgit2 take the texts as binary and report
  // no lines.
  options.flags |= GIT_DIFF_FORCE_TEXT;
  LineChanges changed;
  const int code = git_diff_buffers(old_text.data(), old_text.size(), nullptr, new_text.data(), new_text.size(),
                                    nullptr, &options, nullptr, nullptr, nullptr, count_diff_line, &changed);
  EXPECT_EQ(code, 0) << git_failure(code).message;
  return changed;
}

}  // namespace tallyra::testing
