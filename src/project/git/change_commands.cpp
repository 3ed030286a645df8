// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// the line changes (or only the author) of each commit of the first-parent
// chain.
#include <map>
#include <utility>

#include "project/git/commands.h"
#include "project/git/contributors.h"
#include "project/git/history_access.h"
#include "project/git/index_contributors.h"
#include "project/git/text.h"

namespace tallyra {

// Sums the changes of the readable commits by week. The map keeps the weeks in key order, and a
// week without a readable commit gets no entry. Without an index the answer is an empty object.
Json loc_diff(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, kChangesPart, options);
  if (!index) return Json::object();
  std::map<std::string, LineChanges> weeks;
  for (const CommitRecord& record : index->records) {
    if (!record.readable) continue;
    LineChanges& week = weeks[week_key(record.time)];
    week.additions += record.changes.additions;
    week.deletions += record.changes.deletions;
  }
  Json answer = Json::object();
  // Two commits of one week with 10 and 5 additions and 2 and 1 deletions give [15, 3].
  for (const auto& [key, totals] : weeks) answer[key] = Json::array({totals.additions, totals.deletions});
  return answer;
}

std::uint64_t contributor_count(std::string_view path, const HistoryOptions& options) {
  // Every project opened asks for it: a current cache entry answers from its
  // summary, without reading the records.
  if (const auto known = cached_contributor_count(path, options)) return *known;
  // Passing 0 instead of kChangesPart asks for no line changes, which counting authors does not
  // need.
  const auto index = history_index_for(path, 0, options);
  return index ? distinct_contributors(*index) : 0;
}

Json contributors_dashboard(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, kChangesPart, options);
  // Goes through dashboard_json even without an index, so that the empty answer is built the same
  // way as a full one.
  if (!index) return dashboard_json({});
  // Each author's identity is worked out once and not per commit. The order must stay that of
  // index->authors, because record.author is a position in that list.
  std::vector<AuthorIdentity> identities;
  identities.reserve(index->authors.size());
  for (const RawAuthor& author : index->authors) identities.push_back(author_identity(author));
  ContributorTally tally;
  for (const CommitRecord& record : index->records)
    if (record.readable) tally.add(identities[record.author], record.time, record.changes);
  return dashboard_json(tally.dashboard());
}

Answer get_loc_diff_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  // The answer is computed in full before unless_cancelled is called with it.
  return unless_cancelled(call, loc_diff(*path, history_options_for(call)));
}

Answer get_contributor_count_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return unless_cancelled(call, Json(contributor_count(*path, history_options_for(call))));
}

Answer get_contributors_dashboard_data_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return unless_cancelled(call, contributors_dashboard(*path, history_options_for(call)));
}

}  // namespace tallyra
