#include "history/history_access.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "history/cache/index_store.h"
#include "history/git/repository.h"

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

}  // namespace

std::shared_ptr<const HistoryIndex> history_index_for(std::string_view path, unsigned parts,
                                                      const HistoryOptions& options, IndexStats* stats) {
  auto repo = open_repository(path);
  if (!repo) return nullptr;
  auto state = read_repository_state(repo->get());
  if (!state) return nullptr;
  const bool cached = options.cache_folder && !options.plain();
  const std::shared_ptr<Slot> slot = slots().get(flavour(options) + state->key);

  std::shared_ptr<const HistoryIndex> shared;
  {
    std::unique_lock lock(slot->mutex);
    while (true) {
      if (slot->latest && answers(*slot->latest, *state, parts) && !(parts & kChangesPart)) return slot->latest;
      shared = slot->latest;
      // The contributor count needs no more than reading commits: it does
      // not wait for a long build.
      const bool worth_waiting = parts != 0 && std::any_of(slot->running.begin(), slot->running.end(),
                                                           [parts](unsigned p) { return (p & parts) == parts; });
      if (!worth_waiting) break;
      slot->changed.wait(lock);
    }
    slot->running.push_back(parts);
  }

  std::optional<HistoryIndex> start;
  if (shared && shared->state.key == state->key)
    start = *shared;
  else if (cached)
    start = load_index(*options.cache_folder, state->key, options.cache_limit);
  if (start) start = usable_start(repo->get(), *state, std::move(*start), parts);

  std::shared_ptr<const HistoryIndex> result;
  bool built = false;
  if (start && answers(*start, *state, parts)) {
    result = std::make_shared<const HistoryIndex>(std::move(*start));
  } else if (auto index =
                 build_history_index(path, repo->get(), *state, start ? &*start : nullptr, parts, options, stats)) {
    result = std::make_shared<const HistoryIndex>(std::move(*index));
    built = true;
  }

  {
    std::lock_guard lock(slot->mutex);
    slot->running.erase(std::find(slot->running.begin(), slot->running.end(), parts));
    // A build that found less (the contributor count's) does not hide what
    // another one found.
    if (result && (!slot->latest || !(slot->latest->state == result->state) ||
                   (parts_covered(*result) & parts_covered(*slot->latest)) == parts_covered(*slot->latest)))
      slot->latest = result;
  }
  slot->changed.notify_all();

  if (built && cached) {
    HistoryIndex merged = *result;
    if (auto on_disk = load_index(*options.cache_folder, state->key, options.cache_limit))
      merge_index(merged, *on_disk);
    save_index(*options.cache_folder, merged, options.cache_limit);
  }
  return result;
}

}  // namespace tallyra
