// Calls that meet: two first calls on one repository build each part once,
// and the contributor count, asked for by every project opened, is answered
// from the summary of the cache entry while HEAD stays where it was.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "history/cache/index_codec.h"
#include "history/cache/index_store.h"
#include "history/commands.h"
#include "history/git/repository.h"
#include "history/history_access.h"
#include "history/tests/awkward_history.h"
#include "history/tests/cache_entry_files.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::answers;
using testing::build_awkward_history;
using testing::cached_in;
using testing::git_folder;
using testing::Identity;
using testing::lines;
using testing::read_file;
using testing::ScratchRepo;
using testing::write_file;

// Polls `ready` for up to 30 s: a safety net so that a fault shows as a
// failed expectation instead of a test that never ends. Never a measure.
bool eventually(const std::function<bool()>& ready) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Counts the builds; holds the first one until another call waits for it,
// so that the second call always comes while the first is under way.
class HeldFirstBuild {
 public:
  HeldFirstBuild() {
    set_history_build_hook([this](unsigned) {
      if (started_++ == 0) held_ok_ = eventually([] { return history_calls_waiting() > 0; });
    });
  }
  ~HeldFirstBuild() { set_history_build_hook(nullptr); }

  int started() const { return started_; }
  bool second_call_waited() const { return held_ok_; }

 private:
  std::atomic<int> started_{0};
  std::atomic<bool> held_ok_{false};
};

TEST(SharedBuilds, TwoFirstCallsComputeEachPartOnce) {
  constexpr unsigned kBoth = kChangesPart | kLinesPart;
  const struct {
    const char* name;
    unsigned first, second;
  } cases[] = {
      {"the diff probe, then the activity", kChangesPart, kBoth},
      {"the activity, then the diff probe", kBoth, kChangesPart},
      {"the activity twice", kBoth, kBoth},
      {"the evolution, then the activity", kLinesPart, kBoth},
  };
  // Nothing stays in memory once calls are done: each case starts cold
  // with a cache folder of its own.
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::size_t commits = std::stoul(repo.git("rev-list --first-parent --count HEAD"));
  int run = 0;
  for (const auto& c : cases) {
    for (const bool on_disk : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (on_disk ? ", with the cache" : ", without the cache"));
      const std::string cache = repo.scratch() + "/cache-" + std::to_string(run++);
      const HistoryOptions options = on_disk ? cached_in(cache) : HistoryOptions{};
      HeldFirstBuild builds;
      IndexStats first_stats, second_stats;
      auto first = std::async(std::launch::async,
                              [&] { return history_index_for(repo.path(), c.first, options, &first_stats); });
      ASSERT_TRUE(eventually([&] { return builds.started() == 1; }));
      auto second = std::async(std::launch::async,
                               [&] { return history_index_for(repo.path(), c.second, options, &second_stats); });
      const auto first_index = first.get();
      const auto second_index = second.get();
      ASSERT_TRUE(first_index && *first_index && second_index && *second_index);
      EXPECT_TRUE(builds.second_call_waited());
      EXPECT_TRUE((*first_index)->covers(c.first));
      EXPECT_TRUE((*second_index)->covers(c.second));
      const unsigned asked = c.first | c.second;
      EXPECT_EQ(first_stats.diffed + second_stats.diffed, asked & kChangesPart ? commits : 0);
      EXPECT_EQ(first_stats.counted + second_stats.counted, asked & kLinesPart ? commits : 0);
      EXPECT_EQ(first_stats.read + second_stats.read, commits);
    }
  }
  // And what they answer is what each call alone answers.
  const auto reference = answers(repo.path(), {});
  HeldFirstBuild builds;
  auto weeks = std::async(std::launch::async, [&] { return loc_diff(repo.path(), {}); });
  ASSERT_TRUE(eventually([&] { return builds.started() == 1; }));
  auto activity = std::async(std::launch::async, [&] { return commit_activity(repo.path(), {}); });
  EXPECT_EQ(weeks.get(), reference.weeks);
  EXPECT_EQ(activity.get(), reference.activity);
}

TEST(ContributorCount, KeptInTheCacheEntryAndFollowsHead) {
  ScratchRepo repo;
  repo.write("a.py", lines(2));
  repo.commit("2024-01-01T10:00:00+00:00", {"Ada", "ada@example.com"});
  repo.write("b.py", lines(3));
  repo.commit("2024-01-02T10:00:00+00:00", {"Bob", " BOB@example.com"});
  repo.write("c.py", lines(1));
  repo.commit("2024-01-03T10:00:00+00:00", {"Robert", "bob@example.com "});
  const std::string cache = repo.scratch() + "/cache";
  const HistoryOptions options = cached_in(cache);
  const std::string key = git_folder(repo.path());
  const auto kept = [&]() -> std::optional<std::uint64_t> {
    const auto summary = load_index_summary(cache, key);
    return summary ? summary->contributors : std::nullopt;
  };

  EXPECT_EQ(cached_contributor_count(repo.path(), options), std::nullopt);
  EXPECT_EQ(contributor_count(repo.path(), options), 2u);
  EXPECT_EQ(kept(), 2u);
  EXPECT_EQ(cached_contributor_count(repo.path(), options), 2u);

  // HEAD moves: the kept count is for another state until a call brings the
  // entry up to date.
  repo.write("d.py", lines(4));
  repo.commit("2024-01-04T10:00:00+00:00", {"Eve", "eve@example.com"});
  EXPECT_EQ(cached_contributor_count(repo.path(), options), std::nullopt);
  EXPECT_EQ(contributor_count(repo.path(), options), 3u);
  EXPECT_EQ(kept(), 3u);

  // Any other command's build keeps it too.
  repo.git("commit -q --amend -m amended --author='Ada <ada@example.com>'");
  loc_diff(repo.path(), options);
  EXPECT_EQ(kept(), 2u);
  EXPECT_EQ(contributor_count(repo.path(), options), 2u);
  EXPECT_EQ(contributor_count(repo.path(), {}), 2u);
}

TEST(ContributorCount, AnsweredFromTheSummaryOnlyWhileItIsSound) {
  ScratchRepo repo;
  build_awkward_history(repo);
  const std::string cache = repo.scratch() + "/cache";
  const HistoryOptions options = cached_in(cache);
  const std::uint64_t reference = contributor_count(repo.path(), {});
  const std::string file = index_file_path(cache, git_folder(repo.path()));
  ASSERT_EQ(contributor_count(repo.path(), options), reference);
  const std::string written = read_file(file);
  const auto summary_bytes = summary_end(written);
  ASSERT_TRUE(summary_bytes);

  // The count comes from the summary alone: the records past it are not
  // read (a damaged record goes unseen by this call).
  std::string damaged_records = written;
  damaged_records.back() ^= 0x55;
  write_file(file, damaged_records);
  EXPECT_EQ(cached_contributor_count(repo.path(), options), reference);
  EXPECT_FALSE(load_index(cache, git_folder(repo.path()), HistoryOptions::kDefaultCacheLimit));

  const struct {
    const char* name;
    std::function<std::string()> entry;
  } unsound[] = {
      {"a damaged summary",
       [&] {
         std::string bytes = written;
         bytes[kIndexHeaderSize + 2] ^= 0x55;
         return bytes;
       }},
      {"a summary cut short", [&] { return written.substr(0, *summary_bytes - 1); }},
      {"a header cut short", [&] { return written.substr(0, kIndexHeaderSize - 1); }},
      {"another format version",
       [&] {
         auto index = decode_index(written);
         return index ? encode_index(*index, {.version = kIndexFormatVersion + 1}) : std::string();
       }},
      {"another language catalog",
       [&] {
         auto index = decode_index(written);
         return index ? encode_index(*index, {.environment = index_environment() ^ 1}) : std::string();
       }},
      {"an entry for an older HEAD",
       [&] {
         auto index = decode_index(written);
         if (!index) return std::string();
         git_oid_fromstr(&index->state.head, repo.git("rev-parse HEAD~1").c_str());
         return encode_index(*index);
       }},
  };
  for (const auto& c : unsound) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.entry();
    ASSERT_FALSE(bytes.empty());
    write_file(file, bytes);
    EXPECT_EQ(cached_contributor_count(repo.path(), options), std::nullopt);
    EXPECT_EQ(contributor_count(repo.path(), options), reference);
    // ... and the call that computed it again left a sound summary behind.
    EXPECT_EQ(cached_contributor_count(repo.path(), options), reference);
  }
}

TEST(ContributorCount, NoCountKeptForAChainWithUnreadableCommits) {
  HistoryIndex index;
  index.state.key = "/somewhere/.git";
  index.authors = {{"Ada", "ada@example.com"}, {"Bob", "bob@example.com"}, {std::nullopt, "ADA@example.com "}};
  index.records.resize(3);
  for (std::uint32_t i = 0; i < 3; ++i) {
    index.records[i].readable = true;
    index.records[i].author = i;
  }
  const auto summary = [&] { return decode_summary(encode_index(index)); };
  ASSERT_TRUE(summary());
  EXPECT_EQ(summary()->contributors, 2u);
  EXPECT_EQ(summary()->state.key, "/somewhere/.git");
  index.records[1].readable = false;
  EXPECT_EQ(summary()->contributors, std::nullopt);
  // The whole entry still reads back, with its summary.
  EXPECT_TRUE(decode_index(encode_index(index)));
}

}  // namespace
}  // namespace tallyra
