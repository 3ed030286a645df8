/*
 * Turns frequent progress reports into a limited stream of events, and keeps the latest event per
 * call for later pickup. report() merges each call into latest_ under the lock and sends it only
 * if kInterval has passed since the last send; otherwise held_ marks it as waiting. finish() sends
 * what still waits, then later reports are ignored.
 */
#include "base/progress.h"

#include <algorithm>
#include <utility>

namespace tallyra {

Json progress_json(const ProgressEvent& event) {
  Json json = Json::object();
  json["call"] = event.call;
  json["phase"] = event.phase;
  json["done"] = event.done;
  // An unknown total is written as null, while an absent found leaves its key out.
  json["total"] = event.total ? Json(*event.total) : Json(nullptr);
  if (event.found) json["found"] = *event.found;
  return json;
}

CallProgress::CallProgress(std::string call, ProgressSink sink, const std::atomic<bool>* cancel, ProgressClock clock)
    : call_(std::move(call)), sink_(std::move(sink)), cancel_(cancel), clock_(std::move(clock)) {
  latest_.call = call_;
}

std::chrono::steady_clock::time_point CallProgress::now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void CallProgress::report(std::string_view phase, std::uint64_t done, std::optional<std::uint64_t> total,
                          std::optional<std::uint64_t> found) {
  if (!sink_) return;
  std::lock_guard lock(mutex_);
  if (finished_) return;
  if (latest_.phase == phase) {
    // Threads race between counting and reporting: keep the furthest state.
    if (done < latest_.done) return;
    // Within a phase found never drops from one number to a smaller one: 4 followed by 3 stays 4.
    if (found && latest_.found && *found < *latest_.found) found = latest_.found;
  } else {
    // A new phase skips the comparison above, so its done may start again from zero.
    latest_.phase = std::string(phase);
  }
  latest_.done = done;
  latest_.total = total;
  latest_.found = found;
  held_ = true;
  const auto at = now();
  // The first report goes out at once, whatever the clock says.
  if (!sent_any_ || at - last_sent_ >= kInterval) send(at);
}

void CallProgress::finish() {
  if (!sink_) return;
  std::lock_guard lock(mutex_);
  if (finished_) return;
  finished_ = true;
  // Nothing is held if the last report was already sent, so the final state is not sent twice.
  if (held_) send(now());
}

void CallProgress::send(std::chrono::steady_clock::time_point at) {
  // Under the lock: events leave in the order they were decided.
  sink_(latest_);
  held_ = false;
  sent_any_ = true;
  last_sent_ = at;
}

void ProgressBacklog::keep(const ProgressEvent& event) {
  auto same_call =
      std::find_if(events_.begin(), events_.end(), [&](const ProgressEvent& e) { return e.call == event.call; });
  // Replacing in place leaves one event per call, in the order the calls first appeared.
  if (same_call != events_.end()) {
    *same_call = event;
  } else {
    events_.push_back(event);
  }
}

void ProgressBacklog::forget(std::string_view call) {
  std::erase_if(events_, [&](const ProgressEvent& e) { return e.call == call; });
}

std::vector<ProgressEvent> ProgressBacklog::take() { return std::exchange(events_, {}); }

}  // namespace tallyra
