// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// the line changes (or only the author) of each commit of the first-parent
// chain.
#include <map>
#include <optional>
#include <utility>

#include "history/commands.h"
#include "history/git/text.h"
#include "history/history_access.h"
#include "history/history_damage.h"
#include "history/index/contributors.h"
#include "history/index/index_contributors.h"

namespace tallyra {
namespace {

// Turns a repository's history index into three answers: line changes per week, the number of
// contributors and the contributors dashboard. Each `_from` body gets the index, or a cached
// summary for the count, and folds its records into the answer. Its `whole` flag decides whether
// damage found in the history becomes an error. The `_result` forms pass true and hand errors on
// to the commands, while the plain forms pass false and turn an error into the empty answer.
Result<Json> loc_diff_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kChangesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  // No error but no index either: there is no history to report, which is an empty answer and not
  // a failure.
  if (!index) return Json::object();
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kChangesPart, options); !damage) return Error{damage.error()};
  }
  std::map<std::string, LineChanges> weeks;
  for (const CommitRecord& record : index->records) {
    // With `whole` false the damage check is skipped, so unreadable records can reach this loop
    // and must add nothing.
    if (!record.readable) continue;
    // The first commit of a week creates its totals at zero. Two commits of one week with +3 -1
    // and +2 -0 end as [5, 1].
    LineChanges& week = weeks[week_key(record.time)];
    week.additions += record.changes.additions;
    week.deletions += record.changes.deletions;
  }
  Json answer = Json::object();
  for (const auto& [key, totals] : weeks) answer[key] = Json::array({totals.additions, totals.deletions});
  return answer;
}

Result<std::uint64_t> contributor_count_from(std::string_view path, const HistoryOptions& options, bool whole) {
  // Every project opened asks for it: a current cache entry answers from its
  // summary, without reading the records.
  if (const auto known = cached_contributor_count(path, options)) return *known;
  // Asks for no `kChangesPart`, since counting contributors uses no line figures; the damage check
  // below passes the same 0.
  const auto found = history_index_for(path, 0, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return std::uint64_t{0};
  if (whole) {
    if (auto damage = find_history_damage(path, *index, 0, options); !damage) return Error{damage.error()};
  }
  return distinct_contributors(*index);
}

Result<Json> contributors_dashboard_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kChangesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return dashboard_json({});
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kChangesPart, options); !damage) return Error{damage.error()};
  }
  // Worked out once per signature, not per commit.
  std::vector<ContributorOf> contributors;
  contributors.reserve(index->authors.size());
  // Keeps the order of `index->authors`, so that `record.author` indexes both lists. Skipping or
  // reordering an author here would credit commits to the wrong contributor.
  for (const RawAuthor& author : index->authors) contributors.push_back(contributor_of(author_identity(author)));
  ContributorTally tally;
  for (const CommitRecord& record : index->records)
    if (record.readable) tally.add_contributor(contributors[record.author], record.time, record.changes);
  return dashboard_json(tally.dashboard());
}

}  // namespace

Result<Json> loc_diff_result(std::string_view path, const HistoryOptions& options) {
  return loc_diff_from(path, options, true);
}

Result<std::uint64_t> contributor_count_result(std::string_view path, const HistoryOptions& options) {
  return contributor_count_from(path, options, true);
}

Result<Json> contributors_dashboard_result(std::string_view path, const HistoryOptions& options) {
  return contributors_dashboard_from(path, options, true);
}

// An error and a repository without history look the same to the caller: both give an empty
// object.
Json loc_diff(std::string_view path, const HistoryOptions& options) {
  auto answer = loc_diff_from(path, options, false);
  return answer ? std::move(*answer) : Json::object();
}

std::uint64_t contributor_count(std::string_view path, const HistoryOptions& options) {
  const auto answer = contributor_count_from(path, options, false);
  // Zero therefore also stands for a failed read.
  return answer ? *answer : 0;
}

Json contributors_dashboard(std::string_view path, const HistoryOptions& options) {
  auto answer = contributors_dashboard_from(path, options, false);
  return answer ? std::move(*answer) : dashboard_json({});
}

// Passes the `_result` form, so a damaged history reaches the caller as an error.
Answer get_loc_diff_command(const CallContext& call) { return answer_history_call(call, loc_diff_result); }

Answer get_contributor_count_command(const CallContext& call) {
  return answer_history_call(call, contributor_count_result);
}

Answer get_contributors_dashboard_data_command(const CallContext& call) {
  return answer_history_call(call, contributors_dashboard_result);
}

}  // namespace tallyra
