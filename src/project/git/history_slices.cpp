/*
 * Cuts a history into contiguous slices and runs a callback on each, the first on the calling
 * thread and the others on their own. Slices whose thread could not open the repository are made
 * up for after all threads are joined.
 */
#include "project/git/history_slices.h"

#include <algorithm>
#include <string>
#include <thread>

#include "project/git/repository.h"

namespace tallyra {

std::vector<Slice> history_slices(std::size_t commits, const HistoryOptions& options) {
  // hardware_concurrency may return 0 when the number is unknown.
  std::size_t threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<std::size_t>(threads, HistoryOptions::kMaxThreads);
  const std::size_t per_thread = std::max<std::size_t>(1, options.min_commits_per_thread);
  // With 5000 commits, a minimum of 2000 and 8 threads, 5000 / 2000 leaves 2 slices of 2500.
  threads = std::max<std::size_t>(1, std::min(threads, commits / per_thread));
  std::vector<Slice> slices;
  for (std::size_t i = 0; i < threads; ++i) slices.push_back({commits * i / threads, commits * (i + 1) / threads});
  return slices;
}

void for_each_slice(std::string_view path, const HistorySession& session, const std::vector<Slice>& slices,
                    const std::function<void(std::size_t index, git_repository* repo, Slice slice)>& work) {
  // Not vector<bool>, whose elements share bytes: threads write neighbouring flags at the same
  // time.
  std::vector<char> done(slices.size(), 0);
  std::vector<std::thread> threads;
  const std::string owned_path(path);
  for (std::size_t i = 1; i < slices.size(); ++i) {
    threads.emplace_back([&, i] {
      auto repo = open_repository(owned_path);
      if (!repo) return;
      work(i, repo->get(), slices[i]);
      done[i] = 1;
    });
  }
  if (!slices.empty()) {
    work(0, session.repo.get(), slices[0]);
    done[0] = 1;
  }
  // Joining comes first, since the flags may be read only once their writers have ended.
  for (auto& thread : threads) thread.join();
  for (std::size_t i = 1; i < slices.size(); ++i)
    if (!done[i]) work(i, session.repo.get(), slices[i]);
}

}  // namespace tallyra
