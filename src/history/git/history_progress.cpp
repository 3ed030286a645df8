/*
 * Turns steps of weighted passes into a commit count for the listener. begin_pass banks the
 * previous pass's weight and resets the step counter; add then advances it, and both report
 * through tell.
 */
#include "history/git/history_progress.h"

#include <algorithm>

namespace tallyra {

HistoryProgress::HistoryProgress(CallProgress* progress, std::uint64_t commits, std::uint64_t plan)
    : progress_(progress), commits_(commits), plan_(std::max<std::uint64_t>(plan, 1)) {
  if (progress_) progress_->report(phase::kCommits, 0, commits_);
}

void HistoryProgress::begin_pass(std::uint64_t steps, std::uint64_t weight) {
  weight_before_ = std::min(plan_, weight_before_ + weight_);
  weight_ = weight;
  steps_ = steps;
  done_.store(0, std::memory_order_relaxed);
  tell(0);
}

// fetch_add returns the old count, so steps is added again to report the new one.
void HistoryProgress::add(std::uint64_t steps) { tell(done_.fetch_add(steps, std::memory_order_relaxed) + steps); }

void HistoryProgress::finish() {
  if (progress_) progress_->report(phase::kCommits, commits_, commits_);
}

void HistoryProgress::tell(std::uint64_t pass_done) {
  if (!progress_) return;
  // A pass without steps counts as 0 until the next begins. With plan 8, weight 2 banked and a
  // pass of weight 4 half done, the share is 4/8: 500 of 1000 commits.
  const double pass_share = steps_ ? std::min(1.0, static_cast<double>(pass_done) / static_cast<double>(steps_)) : 0;
  const double weight = static_cast<double>(weight_before_) + static_cast<double>(weight_) * pass_share;
  const double share = std::min(1.0, weight / static_cast<double>(plan_));
  progress_->report(phase::kCommits, static_cast<std::uint64_t>(share * static_cast<double>(commits_)), commits_);
}

}  // namespace tallyra
