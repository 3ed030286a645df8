#pragma once
// The user's exclusion expressions as one gitignore-style matcher rooted at
// the scanned folder. Unlike ignore files, a match on a folder does not make
// its contents unreachable: each file is judged level by level.
#include <span>
#include <string>
#include <string_view>

#include "scan/gitignore.h"

namespace tallyra {

class ExclusionMatcher {
 public:
  // Each expression is trimmed of white space at both ends; empty ones and
  // ones starting with '#' are skipped; malformed ones are dropped silently.
  explicit ExclusionMatcher(std::span<const std::string> expressions);

  bool empty() const { return rules_.empty(); }

  // Whether the file at `relative` (relative to the scanned folder, '/'
  // separators) is excluded: the file is tested first, as a file, then each
  // enclosing folder from the nearest outward, as a folder. The first level
  // with a matching line decides, and within a level the last matching line
  // wins; a "!" line keeps the file. An empty path is never excluded.
  bool excludes(std::string_view relative) const;

  // The verdict of the folder levels alone for a file in `folder` (relative
  // to the scanned folder; empty for the scanned folder itself): the nearest
  // folder with a matching line decides.
  GitignoreMatch::Kind folder_verdict(std::string_view folder) const;

  // Whether every file below the folder at `relative` is certain to be
  // excluded, so the folder need not be walked at all. That holds when the
  // folder itself matches and no "!" line exists that could keep a file.
  bool excludes_everything_below(std::string_view relative) const;

 private:
  friend class ExclusionFilter;
  Gitignore rules_;
};

// Applies a matcher to the files of a walk, which come folder by folder: the
// verdict of the folder levels is kept for the last folder seen, so each file
// costs one test of its own name. One per walk; not thread-safe.
class ExclusionFilter {
 public:
  explicit ExclusionFilter(const ExclusionMatcher& matcher) : matcher_(matcher) {}
  // Same answer as ExclusionMatcher::excludes.
  bool excludes(std::string_view relative);

 private:
  const ExclusionMatcher& matcher_;
  std::string folder_;
  GitignoreMatch::Kind folder_verdict_ = GitignoreMatch::Kind::none;
  bool has_folder_ = false;
};

}  // namespace tallyra
