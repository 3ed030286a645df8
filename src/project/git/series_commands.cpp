// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain.
#include <memory>
#include <optional>
#include <set>

#include "project/git/history_changes.h"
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
  struct Counted {
    std::int64_t time = 0;
    LanguageLineCounts counts;
  };
  std::vector<Counted> counted(session->ids.size());
  const auto changes = history_line_changes(path, *session, options, [&](git_repository* repo) -> CommitVisitor {
    auto counter = std::make_shared<TreeLineCounter>(repo, options.naive_tree_count);
    return [&counted, counter](std::size_t k, const git_commit* commit, const git_tree* tree) {
      counted[k].time = git_commit_time(commit);
      if (tree) counted[k].counts = counter->count(tree);
    };
  });
  Json answer = Json::array();
  for (std::size_t k = 0; k < changes.size(); ++k) {
    if (!changes[k]) continue;
    std::uint64_t total = 0;
    for (const auto& [language, lines] : counted[k].counts) total += lines;
    Json row = Json::object();
    row["commit_oid"] = oid_text(session->ids[k]);
    row["timestamp"] = counted[k].time;
    row["date"] = utc_date_string(counted[k].time);
    row["additions"] = changes[k]->additions;
    row["deletions"] = changes[k]->deletions;
    row["total_loc"] = total;
    row["loc_by_language"] = counts_json(counted[k].counts);
    answer.push_back(std::move(row));
  }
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
