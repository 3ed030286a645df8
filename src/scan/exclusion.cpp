/*
 * Decides whether a scanned file is left out by the user's expressions, which are compiled in
 * input order into one rule set. A file's own path is tested first; only when no line matches it
 * does the search climb through its enclosing folders. ExclusionFilter runs the same steps on a
 * matcher it holds by reference, so that matcher must outlive it.
 */
#include "scan/exclusion.h"

#include "text/white_space.h"

namespace tallyra {
namespace {

Gitignore build_rules(std::span<const std::string> expressions) {
  GitignoreBuilder builder;
  for (const std::string& expression : expressions) {
    const std::string_view line = trim_white_space(expression);
    if (line.empty() || line.front() == '#') continue;
    (void)builder.add_line(line);  // a malformed expression is dropped
  }
  return std::move(builder).build();
}

}  // namespace

ExclusionMatcher::ExclusionMatcher(std::span<const std::string> expressions) : rules_(build_rules(expressions)) {}

bool ExclusionMatcher::excludes(std::string_view relative) const {
  if (rules_.empty() || relative.empty()) return false;
  const GitignoreMatch match = rules_.matched(relative, false);
  if (!match.is_none()) return match.is_ignore();
  const std::size_t slash = relative.rfind('/');
  // For "a/b/c.txt" the climb tries "a/b", then "a"; a file at the top has no folder to try and is
  // kept.
  return folder_verdict(slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash)) ==
         GitignoreMatch::Kind::ignore;
}

GitignoreMatch::Kind ExclusionMatcher::folder_verdict(std::string_view folder) const {
  while (!folder.empty()) {
    const GitignoreMatch match = rules_.matched(folder, true);
    if (!match.is_none()) return match.kind;
    const std::size_t slash = folder.rfind('/');
    folder = slash == std::string_view::npos ? std::string_view{} : folder.substr(0, slash);
  }
  return GitignoreMatch::Kind::none;
}

bool ExclusionFilter::excludes(std::string_view relative) {
  if (matcher_.rules_.empty() || relative.empty()) return false;
  const GitignoreMatch match = matcher_.rules_.matched(relative, false);
  if (!match.is_none()) return match.is_ignore();
  const std::size_t slash = relative.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : relative.substr(0, slash);
  if (!has_folder_ || folder != folder_) {
    // A copy, since the view points into the caller's path, which need not outlive this call.
    folder_.assign(folder);
    folder_verdict_ = matcher_.folder_verdict(folder);
    has_folder_ = true;
  }
  return folder_verdict_ == GitignoreMatch::Kind::ignore;
}

bool ExclusionMatcher::excludes_everything_below(std::string_view relative) const {
  // Without a "!" line each level answers ignore or nothing, so the climb from a file below ends
  // in ignore here at the latest.
  return !rules_.has_whitelist() && !relative.empty() && rules_.matched(relative, true).is_ignore();
}

}  // namespace tallyra
