// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// one diff (or only the author) per commit of the first-parent chain.
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include "project/git/history_changes.h"
#include "project/git/commands.h"
#include "project/git/contributors.h"
#include "project/git/text.h"

namespace tallyra {
namespace {

AuthorIdentity author_of(const git_commit* commit) {
  const git_signature* author = git_commit_author(commit);
  if (!author) return {};
  return {utf8_text(author->name), utf8_text(author->email)};
}

}  // namespace

Json loc_diff(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::object();
  std::vector<std::int64_t> times(session->ids.size());
  const auto changes = history_line_changes(path, *session, options, [&times](git_repository*) -> CommitVisitor {
    return [&times](std::size_t k, const git_commit* commit) { times[k] = git_commit_time(commit); };
  });
  std::map<std::string, LineChanges> weeks;
  for (std::size_t k = 0; k < changes.size(); ++k) {
    if (!changes[k]) continue;
    LineChanges& week = weeks[week_key(times[k])];
    week.additions += changes[k]->additions;
    week.deletions += changes[k]->deletions;
  }
  Json answer = Json::object();
  for (const auto& [key, totals] : weeks) answer[key] = Json::array({totals.additions, totals.deletions});
  return answer;
}

std::uint64_t contributor_count(std::string_view path) {
  auto session = open_history(path);
  if (!session) return 0;
  std::unordered_set<std::string> keys;
  for (const git_oid& id : session->ids)
    if (CommitPtr commit = lookup_commit(session->repo.get(), id)) keys.insert(contributor_key(author_of(commit.get())));
  return keys.size();
}

Json contributors_dashboard(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return dashboard_json({});
  std::vector<std::pair<AuthorIdentity, std::int64_t>> authors(session->ids.size());
  const auto changes = history_line_changes(path, *session, options, [&authors](git_repository*) -> CommitVisitor {
    return [&authors](std::size_t k, const git_commit* commit) {
      authors[k] = {author_of(commit), git_commit_time(commit)};
    };
  });
  ContributorTally tally;
  for (std::size_t k = 0; k < changes.size(); ++k)
    if (changes[k]) tally.add(authors[k].first, authors[k].second, *changes[k]);
  return dashboard_json(tally.dashboard());
}

Answer get_loc_diff_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return loc_diff(*path, history_options_from_environment());
}

Answer get_contributor_count_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return Json(contributor_count(*path));
}

Answer get_contributors_dashboard_data_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return contributors_dashboard(*path, history_options_from_environment());
}

}  // namespace tallyra
