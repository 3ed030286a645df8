/*
 * Gathers what a history command starts from: options read from the environment, and a session
 * holding the repository, its chain and its cut commits. open_history needs the repository open
 * before it can read the other two, and it drops the error message of a failed step.
 */
#include "history/git/history_session.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/user_folders.h"
#include "history/git/repository.h"

namespace tallyra {
namespace {

bool switched_on(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

std::optional<std::string> cache_folder_from_environment() {
  if (auto cache = cache_home()) return (*cache / "tallyra").string();
  return std::nullopt;
}

}  // namespace

HistoryOptions history_options_from_environment() {
  HistoryOptions options;
  options.naive_tree_count = switched_on("TALLYRA_NAIVE_TREE_COUNT");
  options.library_diff = switched_on("TALLYRA_LIBRARY_DIFF");
  if (const char* threads = std::getenv("TALLYRA_HISTORY_THREADS")) {
    // Text without a leading number gives 0 and, like a negative value, leaves the default; 12 is
    // capped to 8.
    const long value = std::strtol(threads, nullptr, 10);
    if (value > 0) options.threads = static_cast<unsigned>(std::min<long>(value, HistoryOptions::kMaxThreads));
  }
  const char* cache = std::getenv("TALLYRA_HISTORY_CACHE");
  // Tested after both switches are set, since plain() reads them. Only the exact value "0" turns
  // the cache off.
  if (!options.plain() && !(cache && std::strcmp(cache, "0") == 0))
    options.cache_folder = cache_folder_from_environment();
  return options;
}

std::optional<HistorySession> open_history(std::string_view path) {
  auto repo = open_repository(path);
  if (!repo) return std::nullopt;
  auto ids = first_parent_ids(repo->get());
  if (!ids) return std::nullopt;
  ShallowCommits cut = read_shallow_commits(repo->get());
  return HistorySession{std::move(*repo), std::move(*ids), std::move(cut)};
}

}  // namespace tallyra
