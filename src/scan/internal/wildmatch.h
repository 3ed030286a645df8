#pragma once
// The glob engine behind gitignore patterns: '*' and '?' never match '/',
// '**' between slashes (or at either end) matches any number of folders,
// bracket classes with ranges, '!' or '^' negation and [:name:] classes,
// '\' escapes. Byte-wise and case-sensitive. Internal to the matcher.
#include <atomic>
#include <string_view>

namespace tallyra::internal {

// Whether `pattern` is well formed: every class is closed, every [:name:]
// is known and no '\' ends it. Only such patterns may be matched.
bool is_valid_glob(std::string_view pattern);

// How hard a match may work. `adaptive` (the one to use) runs the plain
// recursion and switches to the memoized form when a pattern makes it retry
// too often; the other two force one form, so that tests can compare them.
enum class GlobEffort { adaptive, plain, memoized };

// Whether the whole of `text` matches `pattern` (a valid glob). Costs at most
// O(pattern size x text size) time and, for hostile pairs only, as many bytes.
// Answers false, early, when the thread's cancel flag (see GlobCancelScope)
// is set.
bool glob_matches(std::string_view pattern, std::string_view text, GlobEffort effort = GlobEffort::adaptive);

// While alive, makes the matches on this thread give up once `*cancel` (may
// be null) is set, so that a stopped scan is not held up by one long match.
class GlobCancelScope {
 public:
  explicit GlobCancelScope(const std::atomic<bool>* cancel);
  ~GlobCancelScope();
  GlobCancelScope(const GlobCancelScope&) = delete;
  GlobCancelScope& operator=(const GlobCancelScope&) = delete;

 private:
  const std::atomic<bool>* saved_;
};

}  // namespace tallyra::internal
