// The history commands over repositories built at run time.
#include <gtest/gtest.h>

#include <filesystem>

#include "history/commands.h"
#include "history/diff/line_changes.h"
#include "history/git/repository.h"
#include "history/git/text.h"
#include "history/tests/awkward_history.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::Identity;
using testing::lines;
using testing::ScratchRepo;

// Value-initialised, so every command in these tests runs with the defaults of HistoryOptions.
const HistoryOptions kFast{};

// Turns the first-parent walk into hex ids, in the order the walk returns them, which the tests
// expect to be oldest first. A folder that does not open is recorded as a failure and gives an
// empty list, so the caller's own comparison still runs.
std::vector<std::string> history_ids(const std::string& path) {
  auto repo = open_repository(path);
  EXPECT_TRUE(repo.ok());
  if (!repo) return {};
  auto history = first_parent_history(repo->get());
  EXPECT_TRUE(history.ok());
  std::vector<std::string> ids;
  for (const auto& entry : *history) ids.push_back(oid_text(entry.oid));
  return ids;
}

// The side branch adds 3 and 4 lines while main adds 1, so the merge has a real second parent
// whose commits must show up only through the merge itself.
TEST(History, MergeIsDiffedAgainstItsFirstParentAndSideCommitsAreAbsent) {
  ScratchRepo repo;
  repo.write("a.py", lines(2));
  const std::string a = repo.commit("2024-01-01T10:00:00+00:00");
  repo.git("checkout -q -b side");
  repo.write("c.py", lines(3));
  const std::string c = repo.commit("2024-01-02T10:00:00+00:00", {"Side", "side@example.com"});
  repo.write("d.py", lines(4));
  const std::string d = repo.commit("2024-01-03T10:00:00+00:00", {"Side", "side@example.com"});
  repo.git("checkout -q main");
  repo.write("b.py", lines(1));
  const std::string b = repo.commit("2024-01-04T10:00:00+00:00");
  repo.git("merge -q --no-ff side -m merge");
  const std::string m = repo.git("rev-parse HEAD");

  // The order follows parent links, not dates: the fixture dates the merge 2024-01-01 12:00,
  // before b, yet it comes last.
  EXPECT_EQ(history_ids(repo.path()), (std::vector<std::string>{a, b, m}));

  const Json activity = commit_activity(repo.path(), kFast);
  // ASSERT leaves the test on a wrong size, which matters because operator[] on a const Json does
  // not check its range.
  ASSERT_EQ(activity.size(), 3u);
  EXPECT_EQ(activity[2]["commit_oid"], m);
  EXPECT_EQ(activity[2]["additions"], 7);  // c.py and d.py arrive with the merge
  EXPECT_EQ(activity[2]["deletions"], 0);
  // 2 lines from a.py, 1 from b.py and 7 from the merge.
  EXPECT_EQ(activity[2]["total_loc"], 10);
  EXPECT_EQ(activity[0]["additions"], 2);
  EXPECT_EQ(activity[0]["deletions"], 0);

  const Json dashboard = contributors_dashboard(repo.path(), kFast);
  // The two commits by Side are not on the first-parent line, so their 7 lines are credited to the
  // author of the merge: 2 + 1 + 7 = 10 for one contributor.
  ASSERT_EQ(dashboard["contributors"].size(), 1u);
  EXPECT_EQ(dashboard["contributors"][0]["key"], "ada@example.com");
  EXPECT_EQ(dashboard["contributors"][0]["lines"], 10);
  EXPECT_EQ(dashboard["total_commits"], 3);
  EXPECT_EQ(contributor_count(repo.path()), 1u);

  // A detached HEAD starts the walk at the detached commit.
  repo.git("checkout -q --detach " + b);
  // main still points at the merge, so its absence here shows that the walk reads HEAD and not the
  // branch.
  EXPECT_EQ(history_ids(repo.path()), (std::vector<std::string>{a, b}));
  EXPECT_EQ(loc_evolution(repo.path(), kFast).size(), 2u);
  (void)c;
  (void)d;
}

TEST(History, FoldersWithoutReadableHistoryGiveEmptyAnswers) {
  ScratchRepo empty;  // initialised, no commit
  ScratchRepo full;
  full.write("src/x.py", "x\n");
  full.commit("2024-01-01T10:00:00+00:00");
  std::filesystem::create_directories(full.scratch() + "/plain");
  // These cover a repository without commits, an existing folder that is no repository, a path
  // that does not exist, and a subfolder of a good repository, which must not be resolved upwards
  // to its parent. The \xFF byte is not valid UTF-8, so such a path has to get through without an
  // error as well.
  const std::string cases[] = {empty.path(),         full.scratch() + "/plain", full.scratch() + "/missing",
                               full.path() + "/src", full.path() + "/\xFF",     ""};
  for (const auto& path : cases) {
    EXPECT_EQ(loc_evolution(path, kFast), Json::array()) << path;
    EXPECT_EQ(commit_activity(path, kFast), Json::array()) << path;
    EXPECT_EQ(loc_diff(path, kFast), Json::object()) << path;
    EXPECT_EQ(contributor_count(path), 0u) << path;
    // Comparing the dumped text also pins the order of the fields, and that the contributors array
    // is present even when it is empty.
    EXPECT_EQ(contributors_dashboard(path, kFast).dump(), R"({"total_commits":0,"total_lines":0,"contributors":[]})")
        << path;
  }
  // The .git folder itself opens.
  EXPECT_EQ(loc_diff(full.path() + "/.git", kFast).size(), 1u);
}

// Evolution gives each commit an entry for every language in the whole history, with 0 before Go
// arrives and after Python leaves. Activity lists only the languages present at that commit.
TEST(History, EvolutionPadsLanguagesAndActivityDoesNot) {
  ScratchRepo repo;
  repo.write("a.py", lines(10));
  repo.write("README.md", lines(3));
  repo.commit("2024-01-01T10:00:00+00:00");
  repo.write("b.go", lines(5));
  repo.commit("2024-01-02T10:00:00+00:00");
  repo.remove("a.py");
  repo.commit("2024-01-03T10:00:00+00:00");

  EXPECT_EQ(loc_evolution(repo.path(), kFast),
            Json::parse(R"([{"Go":0,"Python":10},{"Go":5,"Python":10},{"Go":5,"Python":0}])"));

  const Json activity = commit_activity(repo.path(), kFast);
  ASSERT_EQ(activity.size(), 3u);
  // README.md counts as changed lines but not as code: the first commit has 10 + 3 = 13 additions
  // and a total of 10. Removing a.py later gives 10 deletions and leaves the 5 Go lines.
  const struct {
    int additions, deletions, total;
    const char* languages;
  } rows[] = {{13, 0, 10, R"({"Python":10})"}, {5, 0, 15, R"({"Go":5,"Python":10})"}, {0, 10, 5, R"({"Go":5})"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(activity[i]["additions"], rows[i].additions) << i;
    EXPECT_EQ(activity[i]["deletions"], rows[i].deletions) << i;
    EXPECT_EQ(activity[i]["total_loc"], rows[i].total) << i;
    EXPECT_EQ(activity[i]["loc_by_language"], Json::parse(rows[i].languages)) << i;
    EXPECT_EQ(activity[i]["commit_oid"].get<std::string>().size(), 40u);
  }
  // The keys are gathered in iteration order, so moving a field fails the test just as renaming
  // one would.
  std::vector<std::string> keys;
  for (const auto& item : activity[0].items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"commit_oid", "timestamp", "date", "additions", "deletions", "total_loc",
                                            "loc_by_language"}));
}

TEST(History, DatesAndWeekKeysAreUtc) {
  ScratchRepo repo;
  const struct {
    const char* date;
    std::string content;  // of f.txt after the commit
  } commits[] = {
      {"2024-01-01T09:00:00+00:00", "a\nb\n"},                      // Monday: +2
      {"2024-01-03T09:00:00+00:00", lines(10)},                     // Wednesday: +10 -2
      {"2024-01-05T09:00:00+00:00", lines(10) + lines(5, "more")},  // Friday: +5
      {"2024-01-07T23:30:00-05:00", lines(15) + "x\n"},             // Sunday here, Monday 04:30 UTC
      {"2026-01-01T12:00:00+00:00", ""},                            // Thursday across a year end
      {"2024-01-02T00:30:00+02:00", "y\n"},                         // 1 January in UTC
  };
  // Each commit's parent is the row before it, so activity[i] matches row i even where the dates
  // run backwards.
  for (const auto& c : commits) {
    repo.write("f.txt", c.content);
    repo.commit(c.date);
  }
  // Weeks are keyed by their Monday. The first one sums +2, +10 -2, +5 and the late +1 to [18,2].
  // The fourth commit replaces the five "more" lines and adds x, giving [6,5]. Emptying the file
  // removes 15 + 1 = 16 lines in the week that starts in 2025.
  const Json weeks = loc_diff(repo.path(), kFast);
  // The last commit's UTC day is Monday 2024-01-01, so its +1 joins that week.
  EXPECT_EQ(weeks, Json::parse(R"({"2024-01-01":[18,2],"2024-01-08":[6,5],"2025-12-29":[0,16]})")) << weeks.dump();
  const Json activity = commit_activity(repo.path(), kFast);
  ASSERT_EQ(activity.size(), 6u);
  EXPECT_EQ(activity[3]["date"], "2024-01-08");
  EXPECT_EQ(activity[5]["date"], "2024-01-01");
  // 2024-01-02 00:30 at +02:00 is 22:30 UTC on 1 January; the timestamp is the instant itself, and
  // only the date is derived from it.
  EXPECT_EQ(activity[5]["timestamp"], 1704148200);
}

// One second before 1970 separates rounding down from rounding towards zero: -1 / 86400 truncates
// to day 0, which would give 1970-01-01 instead of the day before.
TEST(History, CommitBeforeTheEpoch) {
  ScratchRepo repo;
  repo.write("a.rs", "fn main() {}\n");
  repo.git("add -A");
  // write-tree stores the index as a tree, so the add has to come first. The commit object is then
  // put together by hand around that tree id.
  const std::string tree = repo.git("write-tree");
  const std::string object =
      "tree " + tree + "\nauthor Old <old@example.com> -1 +0000\ncommitter Old <old@example.com> -1 +0000\n\nold\n";
  // --literally skips the format checks on the object. The quoted 'EOF' keeps the shell from
  // expanding the text, and the object's final newline puts the closing EOF on a line of its own.
  const std::string id = repo.git("hash-object -t commit -w --literally --stdin <<'EOF'\n" + object + "EOF\n");
  // hash-object only stores the commit; until main points at it, HEAD has no history to walk.
  repo.git("update-ref refs/heads/main " + id);

  const Json activity = commit_activity(repo.path(), kFast);
  ASSERT_EQ(activity.size(), 1u);
  EXPECT_EQ(activity[0]["timestamp"], -1);
  EXPECT_EQ(activity[0]["date"], "1969-12-31");
  // 1969-12-31 was a Wednesday, so its week starts on Monday the 29th.
  EXPECT_EQ(loc_diff(repo.path(), kFast), Json::parse(R"({"1969-12-29":[1,0]})"));
  const Json dashboard = contributors_dashboard(repo.path(), kFast);
  EXPECT_EQ(dashboard["contributors"][0]["first_commit_date"], "1969-12-31");
}

TEST(History, ContributorsGroupByTrimmedLowerCasedEmail) {
  ScratchRepo repo;
  repo.write("a.py", lines(4));
  repo.commit("2024-01-01T10:00:00+00:00", {"Dev One", "Dev@Example.COM"});
  repo.write("a.py", lines(1));
  repo.commit("2024-02-01T10:00:00+00:00", {"dev one (laptop)", "dev@example.com"});
  repo.write("b.py", lines(2));
  repo.commit("2024-03-01T10:00:00+00:00", {"Bob", "bob@example.com"});

  const Json dashboard = contributors_dashboard(repo.path(), kFast);
  EXPECT_EQ(contributor_count(repo.path()), 2u);
  ASSERT_EQ(dashboard["contributors"].size(), 2u);
  // Bob comes first with 2 lines against 1, although dev has more commits, so the commit count
  // does not decide the order.
  const Json& bob = dashboard["contributors"][0];
  const Json& dev = dashboard["contributors"][1];
  EXPECT_EQ(bob["pseudo"], "Bob");
  EXPECT_EQ(dev["key"], "dev@example.com");
  // The key is lower-cased, but the name and email shown keep the spelling of the group's first
  // commit.
  EXPECT_EQ(dev["pseudo"], "Dev One");
  EXPECT_EQ(dev["email"], "Dev@Example.COM");
  EXPECT_EQ(dev["commits"], 2);
  EXPECT_EQ(dev["lines"], 1);  // +4, then -3
  EXPECT_EQ(dev["first_commit_date"], "2024-01-01");
  EXPECT_EQ(dev["last_commit_date"], "2024-02-01");
  // Net lines over both contributors: 1 + 2.
  EXPECT_EQ(dashboard["total_lines"], 3);
}

TEST(History, AuthorsByTimeNewestFirstUntilTheVisitorStops) {
  ScratchRepo repo;
  repo.write("a.txt", "1");
  repo.commit("2024-01-01T10:00:00+00:00", {"One", "One@Example.com"});
  repo.git("checkout -q -b side");
  repo.write("b.txt", "2");
  repo.commit("2024-03-01T10:00:00+00:00", {"Two", "two@example.com"});
  repo.git("checkout -q main");
  repo.write("c.txt", "3");
  repo.commit("2024-02-01T10:00:00+00:00", {"Three", "three@example.com"});
  repo.git("merge -q --no-ff side -m merge");  // dated 2024-01-01 12:00 by the fixture

  auto opened = open_repository(repo.path());
  ASSERT_TRUE(opened.ok());
  std::vector<std::string> emails;
  // The visitor returns true to go on. Joining email and time into one string lets a single
  // comparison check both values and the order.
  ASSERT_TRUE(visit_authors_by_time(opened->get(), [&](const AuthorStamp& stamp) {
                emails.push_back(stamp.email.value_or("?") + "@" + std::to_string(stamp.time));
                return true;
              }).ok());
  // Every commit reachable from HEAD, side line included, newest commit time first.
  EXPECT_EQ(emails, (std::vector<std::string>{"two@example.com@1709287200", "three@example.com@1706781600",
                                              "ada@example.com@1704110400", "One@Example.com@1704103200"}));
  // The second call returns false, so two of the four commits are visited. Stopping early still
  // counts as success.
  int visited = 0;
  ASSERT_TRUE(visit_authors_by_time(opened->get(), [&](const AuthorStamp&) { return ++visited < 2; }).ok());
  EXPECT_EQ(visited, 2);

  ScratchRepo empty;
  auto unborn = open_repository(empty.path());
  ASSERT_TRUE(unborn.ok());
  // A repository without commits opens, but the walk has no commit to start from and reports an
  // error, unlike the commands, which answer with empty results.
  EXPECT_FALSE(visit_authors_by_time(unborn->get(), [](const AuthorStamp&) { return true; }).ok());
}

TEST(History, LibraryIsBuiltThreadSafe) {
  ensure_libgit2();
  // The features come back as a bit mask fixed when libgit2 was built, so the & picks out the
  // threading flag alone.
  EXPECT_TRUE(git_libgit2_features() & GIT_FEATURE_THREADS);
}

}  // namespace
}  // namespace tallyra
