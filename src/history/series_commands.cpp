// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain.
#include <set>

#include "history/commands.h"
#include "history/git/text.h"
#include "history/history_access.h"

namespace tallyra {
namespace {

Json counts_json(const LanguageLineCounts& counts) {
  Json object = Json::object();
  for (const auto& [language, lines] : counts) object[std::string(language)] = lines;
  return object;
}

}  // namespace

Json loc_evolution(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, kLinesPart, options);
  if (!index) return Json::array();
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

Json commit_activity(std::string_view path, const HistoryOptions& options) {
  const auto index = history_index_for(path, kChangesPart | kLinesPart, options);
  if (!index) return Json::array();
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

HistoryOptions history_options_for(const CallContext& call) {
  HistoryOptions options = history_options_from_environment();
  options.listener = call.progress;
  return options;
}

Answer get_loc_evolution_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return unless_cancelled(call, loc_evolution(*path, history_options_for(call)));
}

Answer get_commit_activity_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return unless_cancelled(call, commit_activity(*path, history_options_for(call)));
}

}  // namespace tallyra
