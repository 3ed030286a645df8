/*
 * Deals the commits of a chain out to worker threads. The chain length and the options give a
 * number of workers, every two workers share one slice, and a mutex-guarded cursor per slice gives
 * out its indices from both ends. The callback pulls indices through `next` until it gets none,
 * which means the slice is used up or the call was cancelled.
 */
#include "history/index/history_slices.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>

#include "history/git/history_progress.h"
#include "history/git/repository_workers.h"

namespace tallyra {
namespace {

// One slice, handed out from both ends.
class SliceCursor {
 public:
  explicit SliceCursor(Slice slice) : front_(slice.begin), back_(slice.end) {}

  std::optional<std::size_t> take(Direction direction) {
    std::lock_guard lock(mutex_);
    if (front_ >= back_) return std::nullopt;
    // `back_` is exclusive, so it is lowered before use: slice [3, 6) can give 3, 5, 4, then none.
    return direction == Direction::kForward ? front_++ : --back_;
  }

 private:
  std::mutex mutex_;
  std::size_t front_;
  std::size_t back_;
};

}  // namespace

std::size_t history_workers(std::size_t commits, const HistoryOptions& options) {
  std::size_t threads = options.threads != 0 ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  threads = std::min<std::size_t>(threads, HistoryOptions::kMaxThreads);
  const std::size_t per_thread = std::max<std::size_t>(1, options.min_commits_per_thread);
  // With 8 threads and at least 1000 commits per thread, 2500 commits get 2 workers; an empty
  // history still gets 1.
  return std::max<std::size_t>(1, std::min(threads, commits / per_thread));
}

std::vector<Slice> history_slices(std::size_t commits, std::size_t workers) {
  const std::size_t count = std::max<std::size_t>(1, (workers + 1) / 2);
  std::vector<Slice> slices;
  // Multiplying before dividing spreads the remainder without gaps: 10 commits and 5 workers give
  // [0, 3), [3, 6), [6, 10).
  for (std::size_t i = 0; i < count; ++i) slices.push_back({commits * i / count, commits * (i + 1) / count});
  return slices;
}

void for_each_history_index(
    std::string_view path, const HistoryChain& chain, const HistoryOptions& options,
    const std::function<void(git_repository* repo, Direction direction, const NextIndex& next)>& work) {
  const std::size_t workers = history_workers(chain.ids.size(), options);
  const auto slices = history_slices(chain.ids.size(), workers);
  std::vector<std::unique_ptr<SliceCursor>> cursors;
  // Held by pointer because a mutex can be neither copied nor moved.
  for (const auto& slice : slices) cursors.push_back(std::make_unique<SliceCursor>(slice));

  const auto run = [&](git_repository* repo, std::size_t worker) {
    SliceCursor& cursor = *cursors[worker / 2];
    const Direction direction = worker % 2 == 0 ? Direction::kForward : Direction::kBackward;
    HistoryProgress* progress = options.progress;
    work(repo, direction, [&cursor, direction, progress]() -> std::optional<std::size_t> {
      if (is_cancelled(progress)) return std::nullopt;
      auto index = cursor.take(direction);
      if (index && progress) progress->add(1);
      return index;
    });
  };
  const RepositoryWorkers handles(path, chain.repo, workers);
  handles.run([&](std::size_t worker) { run(handles.repo(worker), worker); });
  // Slices none of whose workers got a handle (a handle would not open).
  for (std::size_t worker = handles.count() + handles.count() % 2; worker < workers; worker += 2)
    run(chain.repo, worker);
}

}  // namespace tallyra
