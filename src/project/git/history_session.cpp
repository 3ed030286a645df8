/*
 * Gathers what a history command needs before it starts: options read from the environment, and an
 * open repository with its list of commit ids.
 */
#include "project/git/history_session.h"

#include <cstdlib>
#include <cstring>
#include <algorithm>

#include "project/git/repository.h"

namespace tallyra {
namespace {

bool switched_on(const char* name) {
  const char* value = std::getenv(name);
  // Only the exact text 1 switches on; values such as true or 0 leave the switch off.
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

HistoryOptions history_options_from_environment() {
  HistoryOptions options{.naive_tree_count = switched_on("TALLYRA_NAIVE_TREE_COUNT"),
                         .library_diff = switched_on("TALLYRA_LIBRARY_DIFF")};
  if (const char* threads = std::getenv("TALLYRA_HISTORY_THREADS")) {
    // Text that is not a number gives 0 and, like a negative value, leaves the default; 12 is cut
    // to kMaxThreads, 8.
    const long value = std::strtol(threads, nullptr, 10);
    if (value > 0) options.threads = static_cast<unsigned>(std::min<long>(value, HistoryOptions::kMaxThreads));
  }
  return options;
}

std::optional<HistorySession> open_history(std::string_view path) {
  auto repo = open_repository(path);
  if (!repo) return std::nullopt;
  auto ids = first_parent_ids(repo->get());
  if (!ids) return std::nullopt;
  return HistorySession{std::move(*repo), std::move(*ids)};
}

}  // namespace tallyra
