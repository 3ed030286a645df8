// get_loc_diff, get_contributor_count and get_contributors_dashboard_data:
// the line changes (or only the author) of each commit of the first-parent
// chain.
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include "history/commands.h"
#include "history/contributors.h"
#include "history/git/text.h"
#include "history/history_access.h"

namespace tallyra {
namespace {

// The signature as the contributor rules read it: text that is not UTF-8
// counts as absent.
AuthorIdentity identity_of(const RawAuthor& author) {
  const auto text = [](const std::optional<std::string>& bytes) {
    return bytes ? utf8_text(bytes->c_str()) : std::nullopt;
  };
  return {text(author.name), text(author.email)};
}

}  // namespace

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
  for (const auto& [key, totals] : weeks) answer[key] = Json::array({totals.additions, totals.deletions});
  return answer;
}

std::uint64_t contributor_count(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, 0, options);
  if (!index) return 0;
  // One key per distinct signature, not per commit.
  std::vector<char> seen(index->authors.size(), 0);
  std::unordered_set<std::string> keys;
  for (const CommitRecord& record : index->records) {
    if (!record.readable || seen[record.author]) continue;
    seen[record.author] = 1;
    keys.insert(contributor_key(identity_of(index->authors[record.author])));
  }
  return keys.size();
}

Json contributors_dashboard(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, kChangesPart, options);
  if (!index) return dashboard_json({});
  std::vector<AuthorIdentity> identities;
  identities.reserve(index->authors.size());
  for (const RawAuthor& author : index->authors) identities.push_back(identity_of(author));
  ContributorTally tally;
  for (const CommitRecord& record : index->records)
    if (record.readable) tally.add(identities[record.author], record.time, record.changes);
  return dashboard_json(tally.dashboard());
}

Answer get_loc_diff_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return unless_cancelled(call, loc_diff(*path, history_options_for(call)));
}

Answer get_contributor_count_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return unless_cancelled(call, Json(contributor_count(*path, history_options_for(call))));
}

Answer get_contributors_dashboard_data_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return unless_cancelled(call, contributors_dashboard(*path, history_options_for(call)));
}

}  // namespace tallyra
