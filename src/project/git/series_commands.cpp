// get_loc_evolution and get_commit_activity: per-commit series over the tree
// of every commit of the first-parent chain.
#include <optional>
#include <set>

#include "project/git/commands.h"
#include "project/git/history_changes.h"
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

// Counts the trees of the commits that have one (slot k: the tree id of
// ids[k]), each worker with its own memo seeded with `known`. Slots whose
// tree cannot be read stay empty.
std::vector<std::optional<LanguageLineCounts>> count_trees(std::string_view path, const HistorySession& session,
                                                           const HistoryOptions& options,
                                                           const std::vector<std::optional<git_oid>>& trees,
                                                           const BlobLines& known) {
  // All slots exist before the workers start, so they can write by position without the vector
  // ever growing.
  std::vector<std::optional<LanguageLineCounts>> counts(trees.size());
  for_each_history_index(path, session, options, [&](git_repository* repo, Direction, const NextIndex& next) {
    TreeLineCounter counter(repo, options.naive_tree_count, &known);
    while (const auto k = next()) {
      // No tree id means that the commit itself could not be read.
      if (!trees[*k]) continue;
      if (TreePtr tree = lookup_tree(repo, *trees[*k])) counts[*k] = counter.count(tree.get());
    }
  });
  return counts;
}

// Records each readable commit's tree id (and time).
VisitorFactory tree_ids_into(std::vector<std::optional<git_oid>>& trees, std::vector<std::int64_t>& times) {
  // Both lambdas hold references: the two vectors must outlive the walk and already have a slot
  // for every k.
  return [&trees, &times](git_repository*) -> CommitVisitor {
    return [&trees, &times](std::size_t k, const git_commit* commit) {
      // Copies the id, because the pointer belongs to the commit.
      trees[k] = *git_commit_tree_id(commit);
      times[k] = git_commit_time(commit);
    };
  };
}

}  // namespace

// Works in two passes: the first collects the tree ids and, on the fast path, the line counts of
// blobs met in the history; the second counts each tree with those counts at hand. The answer has
// one row per counted tree, in the order of the chain.
Json loc_evolution(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::array();
  const std::size_t count = session->ids.size();
  std::vector<std::optional<git_oid>> trees(count);
  std::vector<std::int64_t> times(count);
  BlobLines known;
  if (options.naive_tree_count) {
    // The plain path needs only the tree ids here; times stays at zero because this answer does
    // not use it.
    for (std::size_t k = 0; k < count; ++k)
      if (CommitPtr commit = lookup_commit(session->repo.get(), session->ids[k])) trees[k] = *git_commit_tree_id(commit.get());
  } else {
    known = history_blob_lines(path, *session, options, tree_ids_into(trees, times));
  }
  auto series = count_trees(path, *session, options, trees, known);
  // Collects the languages of the whole series first, so that every row can name all of them. If
  // the first commit has 10 lines of C and a later one adds Python, the first row reads C 10,
  // Python 0.
  std::set<std::string_view> languages;
  for (const auto& counts : series)
    if (counts)
      for (const auto& [language, lines] : *counts) languages.insert(language);
  Json answer = Json::array();
  for (auto& counts : series) {
    // A commit without a count gets no row, so the answer can be shorter than the chain.
    if (!counts) continue;
    for (auto language : languages) counts->try_emplace(language, 0);
    answer.push_back(counts_json(*counts));
  }
  return answer;
}

// Joins three results by commit position k: the line changes, the tree ids and times recorded
// during the same walk, and the tree counts made from those ids afterwards. The changes must
// therefore be computed before count_trees runs.
Json commit_activity(std::string_view path, const HistoryOptions& options) {
  auto session = open_history(path);
  if (!session) return Json::array();
  const std::size_t count = session->ids.size();
  std::vector<std::optional<git_oid>> trees(count);
  std::vector<std::int64_t> times(count);
  BlobLines known;
  // The null pointer on the plain path means that no blob counts are collected, so known stays
  // empty and the trees are counted without its help.
  const auto changes =
      history_line_changes(path, *session, options, tree_ids_into(trees, times), options.naive_tree_count ? nullptr : &known);
  const auto counted = count_trees(path, *session, options, trees, known);
  Json answer = Json::array();
  for (std::size_t k = 0; k < count; ++k) {
    // Commits without changes get no row; this is also what keeps unset times out of the answer.
    if (!changes[k]) continue;
    // If only the tree count is absent, the row stays, with a total of 0 and no languages.
    LanguageLineCounts counts = counted[k].value_or(LanguageLineCounts{});
    std::uint64_t total = 0;
    for (const auto& [language, lines] : counts) total += lines;
    Json row = Json::object();
    row["commit_oid"] = oid_text(session->ids[k]);
    row["timestamp"] = times[k];
    row["date"] = utc_date_string(times[k]);
    row["additions"] = changes[k]->additions;
    row["deletions"] = changes[k]->deletions;
    row["total_loc"] = total;
    // Holds just the languages of this commit; unlike in loc_evolution, absent ones are not filled
    // in with 0.
    row["loc_by_language"] = counts_json(counts);
    answer.push_back(std::move(row));
  }
  return answer;
}

Answer get_loc_evolution_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  // The options are read from the environment again on each call, so a changed variable applies
  // from the next call on.
  return loc_evolution(*path, history_options_from_environment());
}

Answer get_commit_activity_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  if (!path) return Error{path.error()};
  return commit_activity(*path, history_options_from_environment());
}

}  // namespace tallyra
