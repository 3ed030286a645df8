/*
 * Exercises progress reporting from a single CallProgress up to a running Dispatcher. Reports
 * enter through report() or a ProgressCounter, are thinned by time, and reach a listener as
 * ProgressEvent values; finish() delivers the last state and closes the call. Thinning is tested
 * on a hand-moved clock, so event times are exact. Later tests follow events and answers through
 * worker threads, cancel a running call, and check ProgressBacklog, which holds events until they
 * are taken or their call is forgotten.
 */
#include "base/progress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "dispatch/command_table.h"
#include "dispatch/dispatcher.h"

namespace tallyra {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A clock the test moves by hand.
struct FakeClock {
  Clock::time_point now{};
  // The returned function reads this object by pointer, so the FakeClock must outlive the
  // CallProgress it is given to.
  ProgressClock function() {
    return [this] { return now; };
  }
};

struct Sent {
  ProgressEvent event;
  Clock::time_point at;
};

// Checks what the listener must always see: the reported states in order,
// events at least an interval apart except the closing one, no more than
// ten in any second, and the last reported state last.
void expect_well_behaved(const std::vector<Sent>& sent, const ProgressEvent& last_reported, const char* name) {
  ASSERT_FALSE(sent.empty()) << name;
  for (std::size_t i = 1; i < sent.size(); ++i) {
    // Counts are compared within a phase only, since a new phase may start again from a low
    // number.
    if (sent[i].event.phase == sent[i - 1].event.phase) {
      EXPECT_GE(sent[i].event.done, sent[i - 1].event.done) << name << " event " << i;
    }
    // The closing event is exempt: finish() may send it sooner than an interval after the one
    // before.
    if (i + 1 < sent.size()) {
      EXPECT_GE(sent[i].at - sent[i - 1].at, CallProgress::kInterval) << name << " event " << i;
    }
  }
  for (std::size_t i = 0; i < sent.size(); ++i) {
    // Counts the events from i onwards that fall within one second of it, event i included, so
    // each event serves once as the start of a window.
    const auto in_second = std::count_if(sent.begin() + static_cast<long>(i), sent.end(),
                                         [&](const Sent& s) { return s.at - sent[i].at < std::chrono::seconds(1); });
    EXPECT_LE(in_second, 10) << name << " from event " << i;
  }
  EXPECT_EQ(sent.back().event, last_reported) << name;
}

TEST(CallProgress, ThinsReportsToTheRateAndAlwaysEndsOnTheLastState) {
  const struct {
    const char* name;
    int reports;
    milliseconds step;  // clock advance between reports
    bool phase_change;  // half-way to a second phase
  } cases[] = {
      {"a report every millisecond for 3 s", 3000, milliseconds(1), false},
      {"reports a little under the interval apart", 40, milliseconds(120), false},
      {"reports far apart", 10, milliseconds(400), false},
      {"all at the same instant", 500, milliseconds(0), false},
      {"two phases", 2000, milliseconds(2), true},
  };
  for (const auto& c : cases) {
    FakeClock clock;
    std::vector<Sent> sent;
    CallProgress progress(
        "c1",
        [&](const ProgressEvent& e) {
          sent.push_back({e, clock.now});
        },
        nullptr, clock.function());
    ProgressEvent last;
    for (int i = 1; i <= c.reports; ++i) {
      // With 2000 reports, 1 to 1000 are folders without a total and 1001 to 2000 are repositories
      // with a total of 2000.
      const bool second = c.phase_change && i > c.reports / 2;
      last = {"c1", std::string(second ? phase::kRepositories : phase::kFolders), static_cast<std::uint64_t>(i),
              second ? std::optional<std::uint64_t>(c.reports) : std::nullopt, std::nullopt};
      progress.report(last.phase, last.done, last.total);
      // Moved after the report, so report i is made at i - 1 steps; with a step of 0 all reports
      // share one instant.
      clock.now += c.step;
    }
    progress.finish();
    const std::size_t before = sent.size();
    progress.report(phase::kFolders, 99999);  // after the answer: dropped
    progress.finish();
    EXPECT_EQ(sent.size(), before) << c.name;
    expect_well_behaved(sent, last, c.name);
    // At this spacing no report is held back, and finish() must not send the last one twice: 10
    // reports give 10 events.
    if (c.step >= CallProgress::kInterval) {
      EXPECT_EQ(sent.size(), static_cast<std::size_t>(c.reports)) << c.name;
    }
  }
}

TEST(CallProgress, KeepsTheFurthestStateWhenThreadsRace) {
  std::vector<ProgressEvent> sent;
  CallProgress progress("c", [&](const ProgressEvent& e) { sent.push_back(e); });
  progress.report(phase::kFolders, 10, std::nullopt, 3);
  progress.report(phase::kFolders, 7, std::nullopt, 1);  // a slower thread's older count
  progress.finish();
  // One event proves the older report was dropped rather than held for finish().
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.back().done, 10u);
  EXPECT_EQ(sent.back().found, 3u);

  // Many threads advancing one counter: counts never go back, and the last
  // one is the whole.
  std::vector<ProgressEvent> many;
  // The listener appends without a lock, so this test also leans on CallProgress calling it from
  // one thread at a time.
  CallProgress shared("c", [&](const ProgressEvent& e) { many.push_back(e); });
  {
    // Four threads adding 10,000 each reach the 40,000 total. The threads are joined inside the
    // counter's scope because they use it by reference, and that scope closes before finish().
    ProgressCounter counter(&shared, phase::kRepositories, 40000);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&] {
        for (int i = 0; i < 10000; ++i) counter.add();
      });
    for (auto& thread : threads) thread.join();
  }
  shared.finish();
  ASSERT_FALSE(many.empty());
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end(), [](auto& a, auto& b) { return a.done < b.done; }));
  EXPECT_EQ(many.back().done, 40000u);
  EXPECT_EQ(many.back().total, 40000u);
}

TEST(CallProgress, EventsAsJson) {
  // A missing found is left out of the object, while a missing total is written as null.
  EXPECT_EQ(progress_json({"a", "commits", 5, 9, std::nullopt}).dump(),
            R"({"call":"a","phase":"commits","done":5,"total":9})");
  EXPECT_EQ(progress_json({"b", "folders", 5, std::nullopt, 2}).dump(),
            R"({"call":"b","phase":"folders","done":5,"total":null,"found":2})");
}

// A command that counts to 1000, reporting each step, and one that works
// until it is asked to stop.
Answer counting_command(const CallContext& call) {
  for (std::uint64_t i = 1; i <= 1000; ++i) call.progress->report(phase::kFiles, i);
  return Json(1000);
}
Answer endless_command(const CallContext& call) {
  while (!call.progress->cancelled()) std::this_thread::sleep_for(milliseconds(1));
  // cancel_all() ends the loop above; the expected reply is then kCancelled, not the 0 offered
  // here.
  return unless_cancelled(call, Json(0));
}
constexpr CommandRow kRows[] = {{"count", counting_command}, {"endless", endless_command}};

TEST(DispatcherProgress, EventsReachTheListenerBeforeTheAnswerAndCancelStopsCalls) {
  Dispatcher dispatcher(kRows);
  std::mutex mutex;
  std::vector<std::string> seen;  // events and answers, in arrival order
  std::promise<void> answered;
  dispatcher.dispatch("count", Json::object(),
                      [&](Result<std::string> reply) {
                        // Events and the answer are appended under one mutex, as they come from
                        // the dispatcher's side, not from the thread running the test.
                        std::lock_guard lock(mutex);
                        seen.push_back("answer " + (reply ? *reply : reply.error()));
                        answered.set_value();
                      },
                      {"k7", [&](const ProgressEvent& e) {
                         std::lock_guard lock(mutex);
                         EXPECT_EQ(e.call, "k7");
                         seen.push_back("event " + std::to_string(e.done));
                       }});
  answered.get_future().wait();
  ASSERT_GE(seen.size(), 2u);
  // Thinning may drop earlier counts, but 1000 must come through, and before the answer.
  EXPECT_EQ(seen[seen.size() - 2], "event 1000");
  EXPECT_EQ(seen.back(), "answer 1000");

  std::promise<std::string> stopped;
  dispatcher.dispatch("endless", Json::object(),
                      [&](Result<std::string> reply) { stopped.set_value(reply ? *reply : reply.error()); });
  // Still running after 50 ms, which shows that the later idle state comes from cancel_all().
  EXPECT_FALSE(dispatcher.wait_idle(milliseconds(50)));
  dispatcher.cancel_all();
  EXPECT_TRUE(dispatcher.wait_idle(milliseconds(5000)));
  EXPECT_EQ(stopped.get_future().get(), kCancelled);
}

TEST(DispatcherProgress, AnswersAreTheSameWithAndWithoutAListener) {
  const CommandRow* languages = nullptr;
  for (const auto& row : command_table())
    if (row.name == "get_all_languages") languages = &row;
  ASSERT_NE(languages, nullptr);
  int events = 0;
  CallProgress listened("x", [&](const ProgressEvent&) { ++events; });
  auto plain = run_command(*languages, Json::object());
  auto heard = run_command(*languages, Json::object(), &listened);
  ASSERT_TRUE(plain && heard);
  EXPECT_EQ(*plain, *heard);
  EXPECT_EQ(events, 0);  // a short command tells nothing
}

// Browser mode's page may connect its stream after its first call started.
TEST(ProgressBacklog, KeepsEachRunningCallsLatestEventUntilTakenOrAnswered) {
  ProgressBacklog backlog;
  const auto event = [](std::string call, std::uint64_t done) {
    return ProgressEvent{std::move(call), std::string(phase::kFiles), done, std::nullopt, std::nullopt};
  };
  EXPECT_TRUE(backlog.take().empty());
  backlog.keep(event("a", 0));
  backlog.keep(event("b", 0));
  backlog.keep(event("a", 40));
  backlog.keep(event("c", 7));
  backlog.forget("c");  // answered before any stream came
  backlog.forget("unknown");
  // The second event for a has replaced its first, and a still comes before b; c was forgotten,
  // and take() leaves the backlog empty.
  EXPECT_EQ(backlog.take(), (std::vector<ProgressEvent>{event("a", 40), event("b", 0)}));
  EXPECT_TRUE(backlog.empty());
  EXPECT_TRUE(backlog.take().empty());
}

}  // namespace
}  // namespace tallyra
