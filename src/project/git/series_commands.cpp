// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain.
#include <optional>
#include <set>

#include "project/git/change_counter.h"
#include "project/git/commands.h"
#include "project/git/history_slices.h"
#include "project/git/text.h"
#include "project/git/tree_lines.h"

namespace tallyra {
namespace {

Json counts_json(const LanguageLineCounts& counts) {
  Json object = Json::object();
  for (const auto& [language, lines] : counts) object[std::string(language)] = lines;
  return object;
}

}  // namespace

Json loc_evolution(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::array();
  // One slot per commit of the chain; skipped commits leave theirs empty.
  std::vector<std::optional<LanguageLineCounts>> series(session->ids.size());
  for_each_history_index(path, *session, options, [&](git_repository* repo, Direction, const NextIndex& next) {
    TreeLineCounter counter(repo, options.naive_tree_count);
    while (const auto k = next()) {
      CommitPtr commit = lookup_commit(repo, session->ids[*k]);
      if (!commit) continue;
      git_tree* raw_tree = nullptr;
      if (git_commit_tree(&raw_tree, commit.get()) != 0) continue;
      TreePtr tree(raw_tree);
      series[*k] = counter.count(tree.get());
    }
  });
  std::set<std::string_view> languages;
  for (const auto& counts : series)
    if (counts)
      for (const auto& [language, lines] : *counts) languages.insert(language);
  Json answer = Json::array();
  for (auto& counts : series) {
    if (!counts) continue;
    for (auto language : languages) counts->try_emplace(language, 0);
    answer.push_back(counts_json(*counts));
  }
  return answer;
}

Json commit_activity(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::array();
  std::vector<Json> rows(session->ids.size());  // null where the commit was skipped
  for_each_history_index(path, *session, options, [&](git_repository* repo, Direction direction,
                                                      const NextIndex& next) {
    TreeLineCounter counter(repo, options.naive_tree_count);
    ChangeCounter changes_of(repo, options.library_diff, direction);
    while (const auto k = next()) {
      const git_oid& id = session->ids[*k];
      CommitPtr commit = lookup_commit(repo, id);
      if (!commit) continue;
      const std::int64_t time = git_commit_time(commit.get());
      CommitChanges changes = changes_of.changes(commit.get());
      LanguageLineCounts counts;
      if (changes.tree) counts = counter.count(changes.tree.get());
      std::uint64_t total = 0;
      for (const auto& [language, lines] : counts) total += lines;
      Json row = Json::object();
      row["commit_oid"] = oid_text(id);
      row["timestamp"] = time;
      row["date"] = utc_date_string(time);
      row["additions"] = changes.changes.additions;
      row["deletions"] = changes.changes.deletions;
      row["total_loc"] = total;
      row["loc_by_language"] = counts_json(counts);
      rows[*k] = std::move(row);
    }
  });
  Json answer = Json::array();
  for (auto& row : rows)
    if (!row.is_null()) answer.push_back(std::move(row));
  return answer;
}

Answer get_loc_evolution_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return loc_evolution(*path, history_options_from_environment());
}

Answer get_commit_activity_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return commit_activity(*path, history_options_from_environment());
}

}  // namespace tallyra
