// The history commands' progress: commits done of the first-parent chain,
// in order, at the rate, ending on the whole chain; and a stopped build that
// answers nothing and leaves nothing behind.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>

#include "history/commands.h"
#include "history/git/history_progress.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::ScratchRepo;
using Clock = std::chrono::steady_clock;

// The length of the first-parent chain: 59 commits on main and the merge. The commit on the side
// branch hangs from the merge's second parent and is not counted.
constexpr int kCommits = 60;

// A history of kCommits commits over a few folders, with a side branch merged.
const ScratchRepo& history() {
  // Built on the first call and shared by the tests. It is handed out const, and write, commit and
  // git are not const, so one test cannot change it for another.
  static ScratchRepo* repo = [] {
    auto* r = new ScratchRepo;
    for (int i = 0; i < kCommits - 1; ++i) {
      // The row of x's grows by one each time, so the file's content is always new and every one
      // of these commits has a change to count.
      r->write("src/m" + std::to_string(i % 5) + ".py", std::string(static_cast<std::size_t>(i + 1), 'x') + "\n# c\n");
      if (i % 3 == 0) r->write("docs/n" + std::to_string(i) + ".md", "note\n");
      char date[40];
      // Dates rise with i: 37 gives 2024-01-04T10:37, and the last, 58, gives 2024-01-06T10:58.
      std::snprintf(date, sizeof date, "2024-01-%02dT10:%02d:00+00:00", 1 + i / 10, i % 60);
      r->commit(date, {i % 2 ? "Ada" : "Bob", i % 2 ? "ada@example.com" : "bob@example.com"});
    }
    r->git("checkout -q -b side");
    r->write("side.c", "int x;\n");
    r->commit("2024-02-01T10:00:00+00:00");
    r->git("checkout -q main");
    // main has not moved since the branch left it, so without --no-ff git would just advance main
    // and the chain would hold no merge.
    r->git("merge -q --no-ff side -m merge");
    return r;
  }();
  return *repo;
}

using Command = std::function<Json(const HistoryOptions&)>;

struct Heard {
  Json answer;
  std::vector<std::pair<ProgressEvent, Clock::time_point>> events;
};

// Runs a command under a made-up clock, so the rate can be checked without waiting. Each reading
// by CallProgress moves the time on by 30 ms; the third reading says 90 ms.
Heard listen(const Command& command, HistoryOptions options, const std::atomic<bool>* stop = nullptr,
             std::function<void(const ProgressEvent&)> also = nullptr) {
  Heard heard;
  // Atomic, because a command with several threads may read the clock from more than one of them.
  std::atomic<long> ticks{0};
  CallProgress progress(
      "h",
      [&](const ProgressEvent& e) {
        // Stamps the event with the ticks as they stand, without advancing them, so that listening
        // does not itself use up time.
        heard.events.push_back({e, Clock::time_point{} + std::chrono::milliseconds(30 * ticks.load())});
        if (also) also(e);
      },
      stop, [&] { return Clock::time_point{} + std::chrono::milliseconds(30 * ++ticks); });
  // `options` is this function's own copy, so the pointer to the local `progress` does not end up
  // in the caller's options.
  options.listener = &progress;
  heard.answer = command(options);
  progress.finish();
  return heard;
}

TEST(HistoryProgress, CommitsDoneInOrderAtTheRateAndAnswersUnchanged) {
  const std::string path = history().path();
  const struct {
    const char* name;
    Command command;
  } commands[] = {
      {"get_loc_evolution", [&](const HistoryOptions& o) { return loc_evolution(path, o); }},
      {"get_commit_activity", [&](const HistoryOptions& o) { return commit_activity(path, o); }},
      {"get_loc_diff", [&](const HistoryOptions& o) { return loc_diff(path, o); }},
      {"get_contributor_count", [&](const HistoryOptions& o) { return Json(contributor_count(path, o)); }},
      {"get_contributors_dashboard_data", [&](const HistoryOptions& o) { return contributors_dashboard(path, o); }},
  };
  HistoryOptions threaded;
  threaded.threads = 2;
  threaded.min_commits_per_thread = 1;
  HistoryOptions plain = threaded;
  plain.naive_tree_count = true;
  plain.library_diff = true;
  for (const auto& [flavour, options] : {std::pair{"threaded", threaded}, std::pair{"plain", plain}}) {
    for (const auto& c : commands) {
      const std::string name = std::string(c.name) + " " + flavour;
      // The same command with no listener gives the reference: reporting progress must not alter
      // the answer.
      const Json unheard = c.command(options);
      const Heard heard = listen(c.command, options);
      EXPECT_EQ(heard.answer.dump(), unheard.dump()) << name;
      ASSERT_GE(heard.events.size(), 2u) << name;
      EXPECT_EQ(heard.events.front().first.done, 0u) << name;
      for (std::size_t i = 0; i < heard.events.size(); ++i) {
        const auto& [event, at] = heard.events[i];
        EXPECT_EQ(event.phase, "commits") << name;
        EXPECT_EQ(event.total, std::optional<std::uint64_t>(kCommits)) << name;
        if (i == 0) continue;
        EXPECT_GE(event.done, heard.events[i - 1].first.done) << name;
        // The last event is exempt from the interval, since the report of the whole chain may have
        // to follow closely on the one before.
        if (i + 1 < heard.events.size()) {
          EXPECT_GE(at - heard.events[i - 1].second, CallProgress::kInterval) << name;
        }
      }
      EXPECT_EQ(heard.events.back().first.done, static_cast<std::uint64_t>(kCommits)) << name;
    }
  }
}

// Every report heard: the clock moves a second a call, past the interval.
struct EveryReport {
  std::atomic<bool> stop{false};
  std::vector<std::uint64_t> done;
  long seconds = 0;
  // Declared last because its callbacks use the fields above through `this`: they are initialised
  // before it and destroyed after it.
  CallProgress progress{"h", [this](const ProgressEvent& e) { done.push_back(e.done); }, &stop,
                        [this] { return Clock::time_point{} + std::chrono::seconds(++seconds); }};
};

TEST(HistoryProgress, PassesAddUpTheirWeightsOverTheChain) {
  EveryReport heard;
  // 100 commits; three passes weighing 2, 3 and 5 of a plan of 10.
  HistoryProgress history(&heard.progress, 100, 10);
  const struct {
    std::uint64_t steps;
    std::uint64_t weight;
    std::vector<std::uint64_t> adds;
  } passes[] = {{4, 2, {2, 2}}, {30, 3, {15, 15}}, {8, 5, {4, 4}}};
  for (const auto& pass : passes) {
    history.begin_pass(pass.steps, pass.weight);
    for (std::uint64_t steps : pass.adds) history.add(steps);
  }
  history.finish();
  // Each pass covers its weight's share of the 100 commits. The first has 2 of 10, so 2 of its 4
  // steps give 10 and all give 20; the second goes on to 35 and 50, the third to 75 and 100. The
  // repeated 0, 20 and 50 come from passes beginning, the last 100 from finish().
  EXPECT_EQ(heard.done, (std::vector<std::uint64_t>{0, 0, 10, 20, 20, 35, 50, 50, 75, 100, 100}));
}

TEST(HistoryProgress, TicksStopOnceTheCallIsCancelled) {
  EveryReport heard;
  HistoryProgress history(&heard.progress, 1000, 1);
  history.begin_pass(1000, 1);
  {
    // The inner scope ends this counter before the flag is raised, so the next one begins with a
    // batch of its own.
    HistoryTicks ticks(&history);
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(ticks.step()) << i;
  }
  heard.stop = true;
  HistoryTicks ticks(&history);
  // Starting at 1 makes this the number of calls to step(), the refused one included. The bound of
  // 1000 ends the loop even if the stop goes unnoticed.
  int steps = 1;
  while (ticks.step() && steps < 1000) ++steps;
  // Cancel is looked at once per batch of steps: within the first one.
  EXPECT_LE(steps, 64);
  // Without a build around it a pass never stops.
  HistoryTicks alone(nullptr);
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(alone.step());
}

TEST(HistoryProgress, AStoppedBuildAnswersNothingAndCachesNothing) {
  const std::string path = history().path();
  const std::string cache = history().scratch() + "/stopped-cache";
  HistoryOptions options;
  options.cache_folder = cache;
  // The reference answer is made without the cache folder, which must still be untouched when the
  // stopped builds run.
  const Json whole = commit_activity(path, HistoryOptions{});
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(kCommits));

  // Stopped before it starts, and stopped half-way (the listener pulls the
  // flag once some commits are done).
  for (const bool half_way : {false, true}) {
    std::atomic<bool> stop{!half_way};
    const Heard heard = listen([&](const HistoryOptions& o) { return commit_activity(path, o); }, options, &stop,
                               [&](const ProgressEvent& e) {
                                 // The opening report has 0 done, so this waits until some commits
                                 // have been counted.
                                 if (e.done > 0) stop = true;
                               });
    EXPECT_EQ(heard.answer, Json::array()) << "half way: " << half_way;
    // Having no cache folder is as good as having an empty one. exists() is asked first because
    // is_empty throws on a path that is not there.
    EXPECT_FALSE(std::filesystem::exists(cache) && !std::filesystem::is_empty(cache + "/history"))
        << "half way: " << half_way;
  }
  // The next call computes it all.
  EXPECT_EQ(commit_activity(path, options), whole);
}

}  // namespace
}  // namespace tallyra
