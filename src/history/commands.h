#pragma once
// The git history commands: projections of the repository's history index
// (history_index.h), which is read from the cache or built for the
// first-parent chain from HEAD. A folder that is not a repository, or one
// without commits, gives the empty answer. The `_result` forms, which the
// commands answer with, fail with a message naming the problem for a
// repository whose history cannot be read whole: another user's, or one
// missing or unable to read HEAD, a commit of the chain or an object the
// figures need. The plain forms give the empty answer where the chain cannot
// be walked, and the figures with holes where objects below it are missing
// (the fast and the plain paths must agree on those too).
#include <cstdint>
#include <string_view>
#include <utility>

#include "base/command.h"
#include "history/git/history_session.h"

namespace tallyra {

// Per commit, oldest first: language to lines held in its tree; every
// element carries every language of the answer (0 where absent).
Json loc_evolution(std::string_view path, const HistoryOptions& options);

// Per commit, oldest first: the `CommitActivity` rows.
Json commit_activity(std::string_view path, const HistoryOptions& options);

// Week key (the Monday of the commit's UTC week) to [additions, deletions].
Json loc_diff(std::string_view path, const HistoryOptions& options);

// Distinct contributor keys over the first-parent chain.
std::uint64_t contributor_count(std::string_view path, const HistoryOptions& options = {});

// The `ContributorsDashboardData` record.
Json contributors_dashboard(std::string_view path, const HistoryOptions& options);

Result<Json> loc_evolution_result(std::string_view path, const HistoryOptions& options);
Result<Json> commit_activity_result(std::string_view path, const HistoryOptions& options);
Result<Json> loc_diff_result(std::string_view path, const HistoryOptions& options);
Result<std::uint64_t> contributor_count_result(std::string_view path, const HistoryOptions& options = {});
Result<Json> contributors_dashboard_result(std::string_view path, const HistoryOptions& options);

// The answers of `loc_evolution_result` and `commit_activity_result` as the
// compact JSON text the commands answer with.
Result<std::string> loc_evolution_text(std::string_view path, const HistoryOptions& options);
Result<std::string> commit_activity_text(std::string_view path, const HistoryOptions& options);

// The options of a call: from the environment, with the call listening.
HistoryOptions history_options_for(const CallContext& call);

// A history command's body: reads "path", runs `result(path, options)` with
// the call's options, and answers the value unless the call was cancelled.
template <typename ResultOf>
Answer answer_history_call(const CallContext& call, ResultOf result) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  auto answer = result(*path, history_options_for(call));
  TALLYRA_RETURN_IF_ERROR(answer);
  return unless_cancelled(call, Json(std::move(*answer)));
}

// The same for a body that answers with text.
template <typename TextOf>
TextAnswer answer_history_text(const CallContext& call, TextOf text_of) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  auto text = text_of(*path, history_options_for(call));
  TALLYRA_RETURN_IF_ERROR(text);
  return unless_cancelled_text(call, std::move(*text));
}

// Command bodies: read "path", take the options from the environment.
TextAnswer get_loc_evolution_command(const CallContext& call);
Answer get_loc_diff_command(const CallContext& call);
TextAnswer get_commit_activity_command(const CallContext& call);
Answer get_contributor_count_command(const CallContext& call);
Answer get_contributors_dashboard_data_command(const CallContext& call);

}  // namespace tallyra
