#include "history/history_access.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/cache/index_codec.h"
#include "history/cache/index_store.h"
#include "history/git/history_progress.h"
#include "history/git/repository.h"
#include "history/git/state_from_files.h"

namespace tallyra {
namespace {

// The calls under way for one repository.
struct Slot {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<unsigned> running;               // the parts of the builds under way
  std::shared_ptr<const HistoryIndex> latest;  // the last index a build gave
};

// Slots live while a call holds them.
class Slots {
 public:
  std::shared_ptr<Slot> get(const std::string& key) {
    std::lock_guard lock(mutex_);
    std::erase_if(slots_, [](const auto& item) { return item.second.expired(); });
    if (auto slot = slots_[key].lock()) return slot;
    auto slot = std::make_shared<Slot>();
    slots_[key] = slot;
    return slot;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, std::weak_ptr<Slot>> slots_;
};

Slots& slots() {
  static Slots instance;
  return instance;
}

std::mutex hook_mutex;
std::function<void(unsigned)> build_hook;
std::atomic<std::size_t> waiting{0};

void before_build(unsigned parts) {
  std::function<void(unsigned)> hook;
  {
    std::lock_guard lock(hook_mutex);
    hook = build_hook;
  }
  if (hook) hook(parts);
}

bool answers(const HistoryIndex& index, const RepositoryState& state, unsigned parts) {
  return index.state == state && index.covers(parts);
}

unsigned parts_covered(const HistoryIndex& index) {
  unsigned parts = 0;
  for (unsigned part : {kChangesPart, kLinesPart})
    if (index.covers(part)) parts |= part;
  return parts;
}

// The plain paths compute differently (for comparison); they share nothing
// with the fast one.
std::string flavour(const HistoryOptions& options) {
  return std::string(options.naive_tree_count ? "n" : "-") + (options.library_diff ? "l" : "-");
}

// A current entry's index for a call that needs no line changes, found
// without libgit2 when the repository's files tell its state. The line
// changes are left to the full way: whether they still hold also depends on
// the attribute files, which only libgit2's reading of the configuration
// finds.
std::shared_ptr<const HistoryIndex> current_entry_from_files(std::string_view path, unsigned parts,
                                                             const HistoryOptions& options) {
  if (!options.cache_folder || options.plain() || (parts & kChangesPart)) return nullptr;
  const auto state = repository_state_from_files(path);
  if (!state) return nullptr;
  auto index = load_index(*options.cache_folder, state->key, options.cache_limit, parts);
  if (!index || !(index->state == *state)) return nullptr;
  // Same state, so same shallow boundary, and no line changes decoded: the
  // repository is not needed to cut the entry down.
  auto start = usable_start(nullptr, *state, std::move(*index), parts);
  if (!start || !answers(*start, *state, parts)) return nullptr;
  return std::make_shared<const HistoryIndex>(std::move(*start));
}

}  // namespace

Result<std::shared_ptr<const HistoryIndex>> history_index_for(std::string_view path, unsigned parts,
                                                              const HistoryOptions& options, IndexStats* stats) {
  using Answer = std::shared_ptr<const HistoryIndex>;
  if (auto current = current_entry_from_files(path, parts, options)) return Answer{std::move(current)};
  auto repo = open_repository(path);
  if (!repo) {
    if (repo.error().starts_with(kOwnedByAnotherUser)) return Error{repo.error()};
    return Answer{};
  }
  auto state = read_repository_state(repo->get());
  if (!state) {
    if (git_repository_head_unborn(repo->get()) == 1) return Answer{};
    return Error{"the repository is damaged: HEAD cannot be read (" + state.error() + ")"};
  }
  const bool cached = options.cache_folder && !options.plain();
  const std::shared_ptr<Slot> slot = slots().get(flavour(options) + state->key);

  std::shared_ptr<const HistoryIndex> shared;
  {
    std::unique_lock lock(slot->mutex);
    while (true) {
      if (slot->latest && answers(*slot->latest, *state, parts) && !(parts & kChangesPart)) return Answer{slot->latest};
      shared = slot->latest;
      // A build under way that computes any part this call needs is waited
      // for: its index is then the start, and only what it lacks is built
      // (the page asks for the diff probe and the activity at once). The
      // contributor count needs no more than reading commits: it does not
      // wait for a long build.
      const bool worth_waiting = parts != 0 && std::any_of(slot->running.begin(), slot->running.end(),
                                                           [parts](unsigned p) { return (p & parts) != 0; });
      if (!worth_waiting) break;
      ++waiting;
      slot->changed.wait(lock);
      --waiting;
    }
    slot->running.push_back(parts);
  }

  const auto usable = [&](std::optional<HistoryIndex> index) -> std::optional<HistoryIndex> {
    if (!index) return std::nullopt;
    return usable_start(repo->get(), *state, std::move(*index), parts);
  };
  std::optional<HistoryIndex> start;
  if (shared && shared->state.key == state->key) {
    start = usable(*shared);
  } else if (cached) {
    // Most calls find an entry that answers them: only the parts they need
    // are decoded. A build needs all of it, to keep what it does not compute.
    start = usable(load_index(*options.cache_folder, state->key, options.cache_limit, parts));
    if (start && !answers(*start, *state, parts))
      start = usable(load_index(*options.cache_folder, state->key, options.cache_limit));
  }

  std::shared_ptr<const HistoryIndex> result;
  bool built = false;
  std::optional<Error> failure;
  if (start && answers(*start, *state, parts)) {
    result = std::make_shared<const HistoryIndex>(std::move(*start));
  } else {
    before_build(parts);
    if (auto index = build_history_index(path, repo->get(), *state, start ? &*start : nullptr, parts, options, stats)) {
      result = std::make_shared<const HistoryIndex>(std::move(*index));
      built = true;
    } else if (index.error() != kNoCommitYet && !is_cancelled(options.listener)) {
      failure = Error{index.error()};
    }
  }

  {
    std::lock_guard lock(slot->mutex);
    slot->running.erase(std::find(slot->running.begin(), slot->running.end(), parts));
    // A build that found less (the contributor count's, or one that ran
    // beside another) does not hide what another one found: the parts only
    // the other has are added to it.
    if (result && slot->latest && slot->latest->state == result->state &&
        (parts_covered(*result) & parts_covered(*slot->latest)) != parts_covered(*slot->latest)) {
      HistoryIndex merged = *result;
      merge_index(merged, *slot->latest);
      slot->latest = std::make_shared<const HistoryIndex>(std::move(merged));
    } else if (result) {
      slot->latest = result;
    }
  }
  slot->changed.notify_all();

  if (failure) return *failure;
  if (built && cached) {
    // What another call wrote meanwhile for the same state is kept; an entry
    // for another state adds nothing, and the index is written as it is
    // (copying it costs as much as writing it).
    auto on_disk = load_index(*options.cache_folder, state->key, options.cache_limit);
    if (on_disk && on_disk->state == result->state) {
      HistoryIndex merged = *result;
      merge_index(merged, *on_disk);
      save_index(*options.cache_folder, merged, options.cache_limit);
    } else {
      save_index(*options.cache_folder, *result, options.cache_limit);
    }
  }
  return Answer{result};
}

std::optional<std::uint64_t> cached_contributor_count(std::string_view path, const HistoryOptions& options) {
  if (!options.cache_folder || options.plain()) return std::nullopt;
  // Most calls find the entry current: its summary answers without libgit2.
  if (const auto state = repository_state_from_files(path)) {
    const auto summary = load_index_summary(*options.cache_folder, state->key);
    if (summary && summary->state == *state && summary->contributors) return summary->contributors;
  }
  auto repo = open_repository(path);
  if (!repo) return std::nullopt;
  const auto state = read_repository_state(repo->get());
  if (!state) return std::nullopt;
  const auto summary = load_index_summary(*options.cache_folder, state->key);
  if (!summary || !(summary->state == *state)) return std::nullopt;
  return summary->contributors;
}

void set_history_build_hook(std::function<void(unsigned parts)> hook) {
  std::lock_guard lock(hook_mutex);
  build_hook = std::move(hook);
}

std::size_t history_calls_waiting() { return waiting.load(); }

}  // namespace tallyra
