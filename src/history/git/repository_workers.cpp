/*
 * Gives worker 0 the caller's handle and opens one more per further worker until an open fails; an
 * empty `path` opens none.
 */
#include "history/git/repository_workers.h"

#include "history/git/repository.h"

namespace tallyra {

RepositoryWorkers::RepositoryWorkers(std::string_view path, git_repository* repo, std::size_t threads) {
  repos_.push_back(repo);
  for (std::size_t i = 1; i < threads && !path.empty(); ++i) {
    auto opened = open_repository(path);
    if (!opened) break;  // fewer workers, then
    // The raw pointer is taken before the move empties `*opened`.
    repos_.push_back(opened->get());
    owned_.push_back(std::move(*opened));
  }
}

}  // namespace tallyra
