/*
 * Collects the git repositories below a home folder by walking its subfolders in parallel.
 * find_repositories probes the home folder itself, then hands each subfolder to search_subtree on
 * the oneTBB pool, where probe_folder decides whether a folder is recorded or descended into. The
 * tasks share one tally, whose atomics feed the progress reports and which passes on the stop
 * request. Each task writes only its own result slot, and the slots are joined after the loop, so
 * the order of the answer does not depend on thread timing.
 */
#include "project_commands/repository_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <memory>
#include <unordered_set>

namespace tallyra {
namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

constexpr std::array<std::string_view, 14> kSkippedNames{"node_modules", "target", "dist",        "build",      "out",
                                                         ".cache",       ".npm",   ".pnpm-store", ".yarn",      ".next",
                                                         ".nuxt",        ".venv",  "venv",        "__pycache__"};

std::string join(const std::string& folder, std::string_view name) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// True for a real directory; symbolic links are never followed.
bool is_real_directory(const std::string& folder, const dirent& entry) {
  if (entry.d_type == DT_DIR) return true;
  // Some file systems give DT_UNKNOWN for their entries, so only then is the extra lstat paid for;
  // it describes a link itself, not its target.
  if (entry.d_type != DT_UNKNOWN) return false;
  struct stat info;
  return lstat(join(folder, entry.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string canonical_or_as_found(const std::string& path) {
  // With a null buffer realpath allocates the text with malloc, so free must release it; when it
  // fails, the path stays as found.
  std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
  return resolved ? std::string(resolved.get()) : path;
}

// Trailing slashes go first, so "/a/b//" gives "b"; "/" alone gives an empty name.
std::string_view last_component(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Folders searched and repositories found, by all the pool's threads.
class SearchTally {
 public:
  explicit SearchTally(CallProgress* progress) : progress_(progress) {}

  void searched(bool repository) {
    // fetch_add returns the value before the addition, so this call's own step is added again.
    // Relaxed order is enough because the counters guard no other data.
    const std::uint64_t found = found_.fetch_add(repository ? 1 : 0, std::memory_order_relaxed) + (repository ? 1 : 0);
    const std::uint64_t folders = folders_.fetch_add(1, std::memory_order_relaxed) + 1;
    if (progress_) progress_->report(phase::kFolders, folders, std::nullopt, found);
  }
  bool cancelled() const { return is_cancelled(progress_); }

 private:
  CallProgress* progress_;
  std::atomic<std::uint64_t> folders_{0};
  std::atomic<std::uint64_t> found_{0};
};

// Depth-first search below one top-level subfolder, with an explicit stack.
std::vector<std::string> search_subtree(const std::string& start, SearchTally& tally) {
  std::vector<std::string> found;
  std::vector<std::string> stack{start};
  while (!stack.empty() && !tally.cancelled()) {
    std::string folder = std::move(stack.back());
    stack.pop_back();
    if (is_skipped_folder_name(last_component(folder))) continue;
    ProbeResult probe = probe_folder(folder);
    tally.searched(probe.is_repository);
    if (probe.is_repository) {
      found.push_back(canonical_or_as_found(folder));
      continue;
    }
    // The last subfolder pushed is popped first, so siblings are visited in reverse listing order.
    for (auto& sub : probe.subfolders) stack.push_back(std::move(sub));
  }
  return found;
}

}  // namespace

bool is_skipped_folder_name(std::string_view name) {
  return std::find(kSkippedNames.begin(), kSkippedNames.end(), name) != kSkippedNames.end();
}

ProbeResult probe_folder(const std::string& folder) {
  ProbeResult result;
  std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return result;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (name == ".git") {
      result.is_repository = true;
      // readdir promises no order, so subfolders may already be gathered when ".git" turns up;
      // they are dropped to keep a repository's list empty.
      result.subfolders.clear();
      return result;
    }
    if (is_real_directory(folder, *entry) && !is_skipped_folder_name(name))
      result.subfolders.push_back(join(folder, name));
  }
  return result;
}

std::vector<std::string> find_repositories(const std::string& home, CallProgress* progress) {
  SearchTally tally(progress);
  ProbeResult top = probe_folder(home);
  tally.searched(top.is_repository);
  if (top.is_repository) return {canonical_or_as_found(home)};

  // Sized before the loop so that no task resizes it; distinct elements need no lock.
  std::vector<std::vector<std::string>> per_subfolder(top.subfolders.size());
  tbb::parallel_for(tbb::blocked_range<std::size_t>(0, top.subfolders.size(), 1),
                    [&](const tbb::blocked_range<std::size_t>& range) {
                      for (std::size_t i = range.begin(); i != range.end(); ++i)
                        per_subfolder[i] = search_subtree(top.subfolders[i], tally);
                    });

  std::vector<std::string> repositories;
  // The set keeps its own copy of each path, so the path can be moved into the answer after a
  // successful insert.
  std::unordered_set<std::string> seen;
  for (auto& found : per_subfolder)
    for (auto& path : found)
      if (seen.insert(path).second) repositories.push_back(std::move(path));
  return repositories;
}

}  // namespace tallyra
