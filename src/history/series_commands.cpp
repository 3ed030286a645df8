// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain.
#include <set>

#include "history/commands.h"
#include "history/git/text.h"
#include "history/history_access.h"
#include "history/history_damage.h"

namespace tallyra {
namespace {

Json counts_json(const LanguageLineCounts& counts) {
  Json object = Json::object();
  for (const auto& [language, lines] : counts) object[std::string(language)] = lines;
  return object;
}

Result<Json> loc_evolution_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kLinesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return Json::array();
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kLinesPart, options); !damage) return Error{damage.error()};
  }
  std::vector<LanguageLineCounts> series;
  std::set<std::string_view> languages;
  for (const CommitRecord& record : index->records) {
    if (!record.readable || !record.tree_readable) continue;
    series.push_back(counts_of(record.lines));
    for (const auto& [language, lines] : series.back()) languages.insert(language);
  }
  Json answer = Json::array();
  for (auto& counts : series) {
    for (auto language : languages) counts.try_emplace(language, 0);
    answer.push_back(counts_json(counts));
  }
  return answer;
}

Result<Json> commit_activity_from(std::string_view path, const HistoryOptions& options, bool whole) {
  const auto found = history_index_for(path, kChangesPart | kLinesPart, options);
  if (!found) return Error{found.error()};
  const auto& index = *found;
  if (!index) return Json::array();
  if (whole) {
    if (auto damage = find_history_damage(path, *index, kChangesPart | kLinesPart, options); !damage)
      return Error{damage.error()};
  }
  Json answer = Json::array();
  for (const CommitRecord& record : index->records) {
    if (!record.readable) continue;
    std::uint64_t total = 0;
    for (const auto& [language, lines] : record.lines) total += lines;
    Json row = Json::object();
    row["commit_oid"] = oid_text(record.id);
    row["timestamp"] = record.time;
    row["date"] = utc_date_string(record.time);
    row["additions"] = record.changes.additions;
    row["deletions"] = record.changes.deletions;
    row["total_loc"] = total;
    row["loc_by_language"] = counts_json(counts_of(record.lines));
    answer.push_back(std::move(row));
  }
  return answer;
}

}  // namespace

Result<Json> loc_evolution_result(std::string_view path, const HistoryOptions& options) {
  return loc_evolution_from(path, options, true);
}

Result<Json> commit_activity_result(std::string_view path, const HistoryOptions& options) {
  return commit_activity_from(path, options, true);
}

Json loc_evolution(std::string_view path, const HistoryOptions& options) {
  auto answer = loc_evolution_from(path, options, false);
  return answer ? std::move(*answer) : Json::array();
}

Json commit_activity(std::string_view path, const HistoryOptions& options) {
  auto answer = commit_activity_from(path, options, false);
  return answer ? std::move(*answer) : Json::array();
}

HistoryOptions history_options_for(const CallContext& call) {
  HistoryOptions options = history_options_from_environment();
  options.listener = call.progress;
  return options;
}

Answer get_loc_evolution_command(const CallContext& call) { return answer_history_call(call, loc_evolution_result); }

Answer get_commit_activity_command(const CallContext& call) {
  return answer_history_call(call, commit_activity_result);
}

}  // namespace tallyra
