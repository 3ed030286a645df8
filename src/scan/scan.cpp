#include "scan/scan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tbb/enumerable_thread_specific.h>
#include <tbb/parallel_pipeline.h>
#include <tbb/task_arena.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "scan/exclusion.h"
#include "scan/internal/wildmatch.h"
#include "scan/walker.h"
#include "text/utf8.h"

namespace tallyra {
namespace {

// Files handed to a worker at a time: enough to make the hand-over cheap,
// few enough to keep both cores busy to the end of a small folder.
constexpr std::size_t kBatchSize = 32;

struct Batch {
  std::vector<std::string> paths;
  // Per path: -1, or the file opened during the walk because its path is too
  // long to open later; the batch closes what it still holds.
  std::vector<int> opened;
  std::vector<std::optional<FileStats>> stats;

  Batch() = default;
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;
  ~Batch() {
    for (int fd : opened)
      if (fd >= 0) ::close(fd);
  }
};

std::string_view last_name(std::string_view relative) {
  const std::size_t slash = relative.rfind('/');
  return slash == std::string_view::npos ? relative : relative.substr(slash + 1);
}

}  // namespace

bool path_exists(const std::string& path) {
  struct stat info {};
  return !path.empty() && stat(path.c_str(), &info) == 0;
}

std::vector<FileStats> scan_directory(const std::string& path, const ScanSettings& settings) {
  std::vector<FileStats> results;
  scan_directory(path, settings, [&](FileStats&& stats) { results.push_back(std::move(stats)); });
  return results;
}

void scan_directory(const std::string& path, const ScanSettings& settings,
                    const std::function<void(FileStats&&)>& on_record, CallProgress* progress,
                    const ScanOptions& options) {
  // Every record's path starts with the root, so a root that is not UTF-8
  // text leaves nothing to report.
  if (!path_exists(path) || !is_valid_utf8(path)) return;

  const ExclusionMatcher exclusions(settings.excluded_expressions);
  // Folders are walked unless skipping them cannot change the answer: a
  // folder whose name is not UTF-8 holds only paths that would be dropped, and
  // a folder the expressions exclude with no "!" line can keep no file.
  Walker walker(path, WalkOptions{
                          .follow_links = settings.follow_symlinks,
                          .ignore_files = options.ignore_files,
                          .prune_folder =
                              [&](std::string_view relative) {
                                return !is_valid_utf8(last_name(relative)) ||
                                       exclusions.excludes_everything_below(relative);
                              },
                      });

  // The walk fills batches of paths in order, workers count them, and the
  // batches are appended to the result in the order they were filled.
  ExclusionFilter exclusion_filter(exclusions);
  tbb::enumerable_thread_specific<FileBuffer> buffers;
  bool walk_done = false;
  const auto walk = [&](tbb::flow_control& control) -> std::shared_ptr<Batch> {
    auto batch = std::make_shared<Batch>();
    batch->paths.reserve(kBatchSize);
    WalkedFile file;
    // The ignore files and expressions are matched in this stage: a cancel
    // also stops a match that a hostile pattern makes long.
    const internal::GlobCancelScope cancel_scope(progress ? progress->cancel_flag() : nullptr);
    if (is_cancelled(progress)) walk_done = true;
    while (batch->paths.size() < kBatchSize && !walk_done) {
      if (!walker.next(file)) {
        walk_done = true;
        break;
      }
      if (!is_valid_utf8(last_name(file.relative))) continue;
      if (exclusion_filter.excludes(file.relative)) continue;
      int opened = -1;
      if (file.at_folder != AT_FDCWD) {
        opened = ::openat(file.at_folder, file.at_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (opened < 0) continue;  // unreadable, as it would be later
      }
      batch->paths.emplace_back(file.path);
      batch->opened.push_back(opened);
    }
    if (batch->paths.empty()) {
      control.stop();
      return nullptr;
    }
    return batch;
  };
  const auto count = [&](std::shared_ptr<Batch> batch) {
    FileBuffer& buffer = buffers.local();
    batch->stats.reserve(batch->paths.size());
    for (std::size_t i = 0; i < batch->paths.size(); ++i) {
      std::string& file = batch->paths[i];
      auto stats = analyze_file(std::move(file), buffer, batch->opened[i]);
      batch->stats.push_back(stats ? std::optional<FileStats>(std::move(*stats)) : std::nullopt);
    }
    return batch;
  };
  std::uint64_t handed_on = 0;
  if (progress) progress->report(phase::kFiles, 0);
  const auto collect = [&](const std::shared_ptr<Batch>& batch) {
    for (auto& stats : batch->stats) {
      if (!stats) continue;
      on_record(std::move(*stats));
      ++handed_on;
    }
    if (progress) progress->report(phase::kFiles, handed_on);
  };

  const std::size_t tokens = 4 * static_cast<std::size_t>(tbb::this_task_arena::max_concurrency());
  tbb::parallel_pipeline(
      tokens, tbb::make_filter<void, std::shared_ptr<Batch>>(tbb::filter_mode::serial_in_order, walk) &
                  tbb::make_filter<std::shared_ptr<Batch>, std::shared_ptr<Batch>>(tbb::filter_mode::parallel, count) &
                  tbb::make_filter<std::shared_ptr<Batch>, void>(tbb::filter_mode::serial_in_order, collect));
}

}  // namespace tallyra
