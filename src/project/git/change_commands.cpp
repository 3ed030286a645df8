// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// one diff (or only the author) per commit of the first-parent chain.
#include <map>
#include <unordered_set>
#include <utility>

#include "project/git/change_counter.h"
#include "project/git/commands.h"
#include "project/git/contributors.h"
#include "project/git/history_slices.h"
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
  const auto slices = history_slices(session->ids.size(), options);
  std::vector<std::map<std::string, LineChanges>> parts(slices.size());
  for_each_slice(path, *session, slices, [&](std::size_t index, git_repository* repo, Slice slice) {
    ChangeCounter changes_of(repo, options.library_diff);
    auto& weeks = parts[index];
    weeks.clear();
    for (std::size_t k = slice.begin; k < slice.end; ++k) {
      CommitPtr commit = lookup_commit(repo, session->ids[k]);
      if (!commit) continue;
      const LineChanges changes = changes_of.changes(commit.get()).changes;
      LineChanges& week = weeks[week_key(git_commit_time(commit.get()))];
      week.additions += changes.additions;
      week.deletions += changes.deletions;
    }
  });
  std::map<std::string, LineChanges> weeks;
  for (const auto& part : parts) {
    for (const auto& [key, changes] : part) {
      LineChanges& week = weeks[key];
      week.additions += changes.additions;
      week.deletions += changes.deletions;
    }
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
  struct AuthoredChange {
    AuthorIdentity author;
    std::int64_t time;
    LineChanges changes;
  };
  const auto slices = history_slices(session->ids.size(), options);
  std::vector<std::vector<AuthoredChange>> parts(slices.size());
  for_each_slice(path, *session, slices, [&](std::size_t index, git_repository* repo, Slice slice) {
    ChangeCounter changes_of(repo, options.library_diff);
    auto& rows = parts[index];
    rows.clear();
    for (std::size_t k = slice.begin; k < slice.end; ++k) {
      CommitPtr commit = lookup_commit(repo, session->ids[k]);
      if (!commit) continue;
      const LineChanges changes = changes_of.changes(commit.get()).changes;
      rows.push_back({author_of(commit.get()), git_commit_time(commit.get()), changes});
    }
  });
  ContributorTally tally;
  for (const auto& rows : parts)
    for (const auto& row : rows) tally.add(row.author, row.time, row.changes);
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
