#pragma once
// Finds the user's own git repositories under the home folder and makes them
// the saved project list.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/command.h"
#include "base/json.h"
#include "base/result.h"

namespace tallyra {

struct DiscoveredProject {
  std::string path;       // canonical path as text, invalid sequences replaced
  std::string name;       // last path component, or "Project"
  std::int64_t time = 0;  // committer time of the user's newest commit
};

// `user.email` of the default git configuration, trimmed and lower-cased;
// empty when unset, blank or not UTF-8. Fails when the configuration cannot
// be opened.
Result<std::string> configured_email();

// Committer time of the newest commit reachable from HEAD (time order) whose
// trimmed, lower-cased author email equals `email`; nothing when there is
// none or the repository cannot be read. Failed walk steps are skipped.
std::optional<std::int64_t> latest_commit_time_by(const std::string& repository, const std::string& email);

// Checks every candidate on the data-parallel pool; newest first, ties by
// name in byte order. `progress` (may be null) hears the repositories
// checked of all candidates, and can stop the checks (the rest then count
// as not the user's).
std::vector<DiscoveredProject> check_candidates(const std::vector<std::string>& candidates, const std::string& email,
                                                CallProgress* progress = nullptr);

// The new project list: the discovered projects in order, each keeping the
// trimmed name of a stored project with the same id.
Json merge_with_stored(const std::vector<DiscoveredProject>& discovered, const Json& stored);

Answer auto_scan_projects_command(const CallContext& call);

}  // namespace tallyra
