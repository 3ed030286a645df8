#pragma once
// Work on several threads in one repository: libgit2 handles are never
// shared between threads, so each worker gets a handle of its own.
#include <cstddef>
#include <string_view>
#include <thread>
#include <vector>

#include "history/git/libgit2.h"

namespace tallyra {

// The repository handles of a group of workers, opened once and kept for as
// many runs as the caller makes. Worker 0 is the calling thread with the
// caller's handle; the others get handles opened from `path` (the folder the
// caller's handle was opened from). A handle that cannot be opened means
// fewer workers, never a failure: `count()` is at least one. Not
// thread-safe itself; `run` from one thread at a time.
class RepositoryWorkers {
 public:
  RepositoryWorkers(std::string_view path, git_repository* repo, std::size_t threads);

  std::size_t count() const { return repos_.size(); }
  git_repository* repo(std::size_t worker) const { return repos_[worker]; }

  // Runs `work(worker)` once for every worker, each on its own thread (the
  // first on the calling one), and returns when all are done.
  template <typename Work>
  void run(const Work& work) const {
    std::vector<std::thread> threads;
    for (std::size_t worker = 1; worker < repos_.size(); ++worker)
      threads.emplace_back([&work, worker] { work(worker); });
    work(std::size_t{0});
    for (auto& thread : threads) thread.join();
  }

 private:
  std::vector<git_repository*> repos_;
  std::vector<RepositoryPtr> owned_;
};

}  // namespace tallyra
