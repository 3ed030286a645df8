#pragma once
// How far a long call has come, told while it runs, and the flag that asks it
// to stop. The command layer gives every call one `CallProgress`; the work
// reports to it from any thread, and it passes a thinned-out stream of events
// on to the call's listener (the page, or the terminal of the command-line
// door): at most one event per `kInterval`, in the order reported, and the
// last state always, before the call answers.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace tallyra {

// What is counted. Each phase has its own counter; a call may go through
// several (the auto scan: folders, then repositories).
namespace phase {
inline constexpr std::string_view kFiles = "files";                // files found and counted
inline constexpr std::string_view kCommits = "commits";            // first-parent commits done
inline constexpr std::string_view kFolders = "folders";            // folders searched (`found`: repositories)
inline constexpr std::string_view kRepositories = "repositories";  // repositories checked
}  // namespace phase

struct ProgressEvent {
  std::string call;  // the caller's id of the call
  std::string phase;
  std::uint64_t done = 0;
  std::optional<std::uint64_t> total = std::nullopt;  // once known
  std::optional<std::uint64_t> found = std::nullopt;  // folders: repositories found so far
  friend bool operator==(const ProgressEvent&, const ProgressEvent&) = default;
};

// {"call", "phase", "done", "total" (null while unknown), "found" (folders only)}
Json progress_json(const ProgressEvent& event);

using ProgressSink = std::function<void(const ProgressEvent&)>;
using ProgressClock = std::function<std::chrono::steady_clock::time_point()>;

class CallProgress {
 public:
  // Events further apart than this: at most 8 a second, and with the last one
  // no more than 10 in any second.
  static constexpr std::chrono::milliseconds kInterval{125};

  // A null `sink` reports nothing (the work still checks `cancelled`).
  // `cancel` may be null: never cancelled.
  CallProgress(std::string call, ProgressSink sink, const std::atomic<bool>* cancel = nullptr,
               ProgressClock clock = nullptr);
  CallProgress(const CallProgress&) = delete;
  CallProgress& operator=(const CallProgress&) = delete;

  // The phase's state now; from any thread. Within a phase `done` never goes
  // back: a report that arrives late with a smaller count keeps the larger.
  void report(std::string_view phase, std::uint64_t done, std::optional<std::uint64_t> total = std::nullopt,
              std::optional<std::uint64_t> found = std::nullopt);

  // Sends the state the interval held back, if any, and ignores every later
  // report. The layer calls it before the call answers.
  void finish();

  bool cancelled() const { return cancel_ && cancel_->load(std::memory_order_relaxed); }
  // The flag itself (may be null), for work that checks it deep down.
  const std::atomic<bool>* cancel_flag() const { return cancel_; }
  bool listened() const { return static_cast<bool>(sink_); }

 private:
  std::chrono::steady_clock::time_point now() const;
  void send(std::chrono::steady_clock::time_point at);

  const std::string call_;
  const ProgressSink sink_;
  const std::atomic<bool>* const cancel_;
  const ProgressClock clock_;

  std::mutex mutex_;
  ProgressEvent latest_;
  bool held_ = false;  // `latest_` not sent yet
  bool sent_any_ = false;
  bool finished_ = false;
  std::chrono::steady_clock::time_point last_sent_{};
};

// For work that may run without a call around it.
inline bool is_cancelled(const CallProgress* progress) { return progress && progress->cancelled(); }

// A phase's counter that several threads advance together; each step reports
// the new count.
class ProgressCounter {
 public:
  ProgressCounter(CallProgress* progress, std::string_view phase, std::optional<std::uint64_t> total)
      : progress_(progress), phase_(phase), total_(total) {
    if (progress_) progress_->report(phase_, 0, total_);
  }

  void add(std::uint64_t steps = 1) {
    const std::uint64_t done = done_.fetch_add(steps, std::memory_order_relaxed) + steps;
    if (progress_) progress_->report(phase_, done, total_);
  }

 private:
  CallProgress* progress_;
  std::string_view phase_;
  std::optional<std::uint64_t> total_;
  std::atomic<std::uint64_t> done_{0};
};

// The progress of calls whose listener is not there yet (browser mode's page
// opens its event stream after its first call may have started): the latest
// event of each call, kept until a listener takes them or the call answers.
// An event carries the whole state of its phase, so the latest one is enough,
// and the backlog holds at most one event per call in flight. Not locked: one
// thread uses it.
class ProgressBacklog {
 public:
  // Keeps the event in place of the call's earlier one.
  void keep(const ProgressEvent& event);
  // The call has answered: its progress is over.
  void forget(std::string_view call);
  // The kept events, in the order their calls first told, and empties the backlog.
  std::vector<ProgressEvent> take();
  bool empty() const { return events_.empty(); }

 private:
  std::vector<ProgressEvent> events_;  // one per call
};

}  // namespace tallyra
