/*
 * Builds the project list from the Git repositories found from the home folder in which the
 * configured email authored a commit. The command reads the email, searches for candidates, checks
 * them in parallel for the time of a matching commit, and sorts the hits newest first. The result
 * is then merged with the stored list inside the update callback, which keeps names the stored
 * projects already have. Cancellation is tested between checking and saving, because a cancelled
 * check returns a partial result.
 */
#include "project_commands/auto_scan.h"

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "base/user_folders.h"
#include "history/git/libgit2.h"
#include "history/git/repository.h"
#include "project_commands/repository_search.h"
#include "store/project_registry.h"
#include "text/lower_case.h"
#include "text/utf8.h"
#include "text/white_space.h"

namespace tallyra {
namespace {

// Invalid UTF-8 gives an empty string, so such an author cannot match a non-empty email.
std::string normalised_email(std::string_view email) {
  if (!is_valid_utf8(email)) return {};
  return unicode_lower_case(trim_white_space(email));
}

// "/src/tool/" gives "tool". "/" keeps its only slash, leaves nothing after it and gives
// "Project".
std::string project_name(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (last.empty() || !is_valid_utf8(last)) return "Project";
  return std::string(last);
}

// Size of the data-parallel pool: one thread per logical processor unless
// TALLYRA_POOL_THREADS says otherwise (benchmarks compare pool sizes).
std::unique_ptr<tbb::global_control> pool_size_override() {
  const char* text = std::getenv("TALLYRA_POOL_THREADS");
  if (!text || !*text) return nullptr;
  // Text that does not begin with a number parses as 0 and leaves the default pool size in place.
  const long threads = std::strtol(text, nullptr, 10);
  if (threads < 1) return nullptr;
  // The limit holds only while this object lives, so the caller must keep it for the whole of the
  // parallel work.
  return std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                               static_cast<std::size_t>(threads));
}

}  // namespace

// A missing user.email is an empty string rather than an error; only a configuration that cannot
// be opened fails here.
Result<std::string> configured_email() {
  auto config = open_default_config();
  if (!config) return Error{"Cannot read Git configuration: " + config.error()};
  const auto email = config_string(config->get(), "user.email");
  return email ? normalised_email(*email) : std::string();
}

// The email must already be normalised, since only the commit's side is normalised here. A
// repository that cannot be opened or walked gives the same empty result as one without a match.
std::optional<std::int64_t> latest_commit_time_by(const std::string& repository, const std::string& email) {
  ensure_libgit2();
  // Opened as found: a candidate's path need not be valid UTF-8.
  git_repository* raw = nullptr;
  if (git_repository_open(&raw, repository.c_str()) < 0) return std::nullopt;
  const RepositoryPtr repo(raw);
  std::optional<std::int64_t> time;
  // The callback returns false once a time is set, so the first match is kept. It is the latest
  // one only if the stamps arrive newest first.
  const Status walked = visit_authors_by_time(repo.get(), [&](const AuthorStamp& stamp) {
    if (stamp.email && normalised_email(*stamp.email) == email) time = stamp.time;
    return !time;
  });
  if (!walked) return std::nullopt;
  return time;
}

std::vector<DiscoveredProject> check_candidates(const std::vector<std::string>& candidates, const std::string& email,
                                                CallProgress* progress) {
  // One slot per candidate, allocated up front: each task writes only its own slots, so no lock is
  // needed and the order does not depend on the threads.
  std::vector<std::optional<std::int64_t>> times(candidates.size());
  ProgressCounter checked(progress, phase::kRepositories, candidates.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, candidates.size(), 1),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i) {
                        // Candidates skipped after a cancellation keep an empty time and look like
                        // repositories without a match, so the caller must test for cancellation
                        // itself.
                        if (is_cancelled(progress)) return;
                        times[i] = latest_commit_time_by(candidates[i], email);
                        checked.add();
                      }
                    });
  std::vector<DiscoveredProject> discovered;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (!times[i]) continue;
    // The name comes from the raw path, so a last component that is not valid UTF-8 becomes
    // "Project" although the path is converted.
    discovered.push_back({to_valid_utf8(candidates[i]), project_name(candidates[i]), *times[i]});
  }
  // Equal times are ordered by name, and equal names keep the order of the candidates.
  std::stable_sort(discovered.begin(), discovered.end(), [](const DiscoveredProject& a, const DiscoveredProject& b) {
    if (a.time != b.time) return a.time > b.time;
    return a.name < b.name;
  });
  return discovered;
}

// Projects are matched by id, which for a discovered project is its path. Stored entries without a
// usable id are ignored, and when an id is stored twice the later entry wins.
Json merge_with_stored(const std::vector<DiscoveredProject>& discovered, const Json& stored) {
  std::unordered_map<std::string, const Json*> stored_by_id;
  if (stored.is_array()) {
    for (const Json& project : stored) {
      if (!project.is_object()) continue;
      auto id = project.find("id");
      if (id != project.end() && id->is_string() && !id->get_ref<const std::string&>().empty())
        stored_by_id[id->get<std::string>()] = &project;
    }
  }
  Json merged = Json::array();
  std::unordered_set<std::string> emitted;
  for (const auto& project : discovered) {
    const std::string& id = project.path;
    // Different raw paths can become the same text after conversion; the first one, the newest in
    // the sorted input, is kept.
    if (id.empty() || !emitted.insert(id).second) continue;
    std::string name = project.name;
    if (auto hit = stored_by_id.find(id); hit != stored_by_id.end()) {
      auto stored_name = hit->second->find("name");
      // Stays empty when the stored name is missing, not a string or all white space, and the
      // discovered name is then used. A stored " My tool " gives "My tool".
      std::string_view kept;
      if (stored_name != hit->second->end() && stored_name->is_string())
        kept = trim_white_space(stored_name->get_ref<const std::string&>());
      name = std::string(kept.empty() ? trim_white_space(project.name) : kept);
    }
    // Built afresh, so other fields of the stored project are not carried over.
    Json object = Json::object();
    object["id"] = id;
    object["name"] = name;
    object["path"] = project.path;
    merged.push_back(std::move(object));
  }
  return merged;
}

}  // namespace tallyra

namespace tallyra {

Answer auto_scan_projects_command(const CallContext& call) {
  auto email = configured_email();
  TALLYRA_RETURN_IF_ERROR(email);
  if (email->empty()) return Error{"Auto Scan requires Git user.email to be configured for precise author matching."};
  const auto home = home_folder(EnvRule::kNonEmpty);
  if (!home) return Error{"Cannot resolve your home directory for Auto Scan"};

  std::vector<DiscoveredProject> discovered;
  {
    // Must outlive both the search and the check; the scope ends the limit before the list is
    // saved.
    const auto pool = pool_size_override();
    discovered = check_candidates(find_repositories(*home, call.progress), *email, call.progress);
  }
  // A search cut short must not replace the list.
  if (is_cancelled(call.progress)) return Error{kCancelled};
  // Merged and saved under the project list's lock, so that a project saved
  // meanwhile by another call keeps its name.
  // The list is replaced whole, so a stored project that was not found is
  // removed; the previous list is then kept beside it, recoverable by hand.
  Json merged;
  // Passed by address below, because its value is known only after the callback has compared the
  // two lists.
  bool drops_projects = false;
  const Status saved = update_project_list(
      [&](const Json& stored) -> Result<std::optional<Json>> {
        merged = merge_with_stored(discovered, stored);
        std::unordered_set<std::string> kept_ids;
        for (const Json& project : merged) kept_ids.insert(project_id_of(project));
        for (const Json& project : stored) {
          if (!kept_ids.contains(project_id_of(project))) drops_projects = true;
        }
        // A copy, because merged is also the command's answer.
        return std::optional<Json>(merged);
      },
      KeepPrevious{"before-auto-scan", &drops_projects});
  TALLYRA_RETURN_IF_ERROR(saved);
  return merged;
}

}  // namespace tallyra
