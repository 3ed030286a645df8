// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// one diff (or only the author) per commit of the first-parent chain.
#include <map>
#include <optional>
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

// What the change commands need of one commit.
struct AuthoredChange {
  AuthorIdentity author;
  std::int64_t time;
  LineChanges changes;
};

// The line changes of every commit of the chain, in history order; empty
// where the commit could not be read.
std::vector<std::optional<AuthoredChange>> authored_changes(std::string_view path, const HistorySession& session,
                                                            const HistoryOptions& options, bool with_authors) {
  std::vector<std::optional<AuthoredChange>> changes(session.ids.size());
  for_each_history_index(path, session, options, [&](git_repository* repo, Direction direction,
                                                     const NextIndex& next) {
    ChangeCounter changes_of(repo, options.library_diff, direction);
    while (const auto k = next()) {
      CommitPtr commit = lookup_commit(repo, session.ids[*k]);
      if (!commit) continue;
      const LineChanges lines = changes_of.changes(commit.get()).changes;
      changes[*k] = AuthoredChange{with_authors ? author_of(commit.get()) : AuthorIdentity{},
                                   git_commit_time(commit.get()), lines};
    }
  });
  return changes;
}

Json loc_diff(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::object();
  std::map<std::string, LineChanges> weeks;
  for (const auto& change : authored_changes(path, *session, options, false)) {
    if (!change) continue;
    LineChanges& week = weeks[week_key(change->time)];
    week.additions += change->changes.additions;
    week.deletions += change->changes.deletions;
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
  ContributorTally tally;
  for (const auto& change : authored_changes(path, *session, options, true))
    if (change) tally.add(change->author, change->time, change->changes);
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
