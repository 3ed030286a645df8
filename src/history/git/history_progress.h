#pragma once
// A history build's progress, told in commits of the first-parent chain. The
// build goes over its commits in several passes (reading them, walking their
// trees, diffing and counting blobs, counting trees); each pass has a weight
// in the plan and counts its own steps, and the count told is the weighted
// share of the plan done, scaled to the chain. It is also where the passes
// look to learn that they should stop.
#include <atomic>
#include <cstdint>

#include "base/progress.h"

namespace tallyra {

class HistoryProgress {
 public:
  // `commits`: the chain's length; `plan`: the weights of all the passes the
  // build will make (more passes than planned only hold the count at the end).
  HistoryProgress(CallProgress* progress, std::uint64_t commits, std::uint64_t plan);

  // The calling thread starts a pass of `steps` steps worth `weight` of the
  // plan; no other thread adds meanwhile.
  void begin_pass(std::uint64_t steps, std::uint64_t weight);
  // Steps of the current pass done; from any thread.
  void add(std::uint64_t steps = 1);
  // Every commit done.
  void finish();

  bool cancelled() const { return is_cancelled(progress_); }

 private:
  void tell(std::uint64_t pass_done);

  CallProgress* progress_;
  std::uint64_t commits_;
  std::uint64_t plan_;
  std::uint64_t weight_before_ = 0;  // of the passes finished
  std::uint64_t weight_ = 0;         // of the current pass
  std::uint64_t steps_ = 0;          // of the current pass
  std::atomic<std::uint64_t> done_{0};
};

// What each pass weighs in a build's plan: roughly its share of the time on
// a generated history of a few thousand commits.
namespace pass_weight {
inline constexpr std::uint64_t kRead = 1;       // reading the commits
inline constexpr std::uint64_t kTrees = 1;      // walking the changed trees
inline constexpr std::uint64_t kDiffs = 6;      // diffing the changed blobs
inline constexpr std::uint64_t kBlobLines = 3;  // counting the lines of the changed blobs
inline constexpr std::uint64_t kCount = 1;      // counting each commit's tree
}  // namespace pass_weight

// For passes that may run outside a build.
inline bool is_cancelled(const HistoryProgress* progress) { return progress && progress->cancelled(); }

// A pass's steps told in batches, so that tight loops stay cheap; the rest
// is told when it goes out of scope.
class HistoryTicks {
 public:
  explicit HistoryTicks(HistoryProgress* progress) : progress_(progress) {}
  ~HistoryTicks() {
    if (progress_ && pending_) progress_->add(pending_);
  }
  HistoryTicks(const HistoryTicks&) = delete;
  HistoryTicks& operator=(const HistoryTicks&) = delete;

  // False once the build should stop.
  bool step() {
    if (!progress_) return true;
    if (++pending_ < kBatch) return true;
    progress_->add(pending_);
    pending_ = 0;
    return !progress_->cancelled();
  }

 private:
  static constexpr std::uint64_t kBatch = 64;
  HistoryProgress* progress_;
  std::uint64_t pending_ = 0;
};

}  // namespace tallyra
