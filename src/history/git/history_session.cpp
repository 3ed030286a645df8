#include "history/git/history_session.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "history/git/repository.h"

namespace tallyra {
namespace {

bool switched_on(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

// A variable counts only when it holds an absolute path, as the XDG rules ask.
const char* absolute_env(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? value : nullptr;
}

std::optional<std::string> cache_folder_from_environment() {
  if (const char* cache = absolute_env("XDG_CACHE_HOME")) return std::string(cache) + "/tallyra";
  if (const char* home = absolute_env("HOME")) return std::string(home) + "/.cache/tallyra";
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0] == '/')
    return std::string(found->pw_dir) + "/.cache/tallyra";
  return std::nullopt;
}

}  // namespace

HistoryOptions history_options_from_environment() {
  HistoryOptions options;
  options.naive_tree_count = switched_on("TALLYRA_NAIVE_TREE_COUNT");
  options.library_diff = switched_on("TALLYRA_LIBRARY_DIFF");
  if (const char* threads = std::getenv("TALLYRA_HISTORY_THREADS")) {
    const long value = std::strtol(threads, nullptr, 10);
    if (value > 0) options.threads = static_cast<unsigned>(std::min<long>(value, HistoryOptions::kMaxThreads));
  }
  const char* cache = std::getenv("TALLYRA_HISTORY_CACHE");
  if (!options.plain() && !(cache && std::strcmp(cache, "0") == 0)) options.cache_folder = cache_folder_from_environment();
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
