// The fast paths (pruned tree diff, memoised tree counts) against the plain
// ones on a repository full of awkward entries, and on damaged copies of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string_view>
#include <vector>

#include "history/commands.h"
#include "history/diff/line_changes.h"
#include "history/diff/tree_lines.h"
#include "history/git/repository.h"
#include "history/index/history_changes.h"
#include "history/index/history_slices.h"
#include "history/tests/awkward_history.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::Answers;
using testing::answers;
using testing::build_awkward_history;
using testing::lines;
using testing::lose_object;
using testing::ScratchRepo;
using testing::shell_quote;

void expect_all_paths_agree(const std::string& path) {
  const Answers reference = answers(path, {.naive_tree_count = true, .library_diff = true});
  // Agreeing on empty answers would prove nothing.
  ASSERT_FALSE(reference.activity.empty());
  ASSERT_FALSE(reference.evolution.empty());
  ASSERT_FALSE(reference.weeks.empty());
  ASSERT_GT(reference.count, 0u);
  const HistoryOptions others[] = {
      {.naive_tree_count = false, .library_diff = false},
      {.naive_tree_count = true, .library_diff = false},
      {.naive_tree_count = false, .library_diff = true},
      // Cut into slices worked on by threads of their own.
      {.naive_tree_count = false, .library_diff = false, .threads = 2, .min_commits_per_thread = 1},
      {.naive_tree_count = false, .library_diff = false, .threads = 3, .min_commits_per_thread = 1},
      {.naive_tree_count = false, .library_diff = false, .threads = 8, .min_commits_per_thread = 1},
  };
  for (const auto& options : others) {
    SCOPED_TRACE(std::to_string(options.naive_tree_count) + std::to_string(options.library_diff) +
                 std::to_string(options.threads));
    const Answers fast = answers(path, options);
    EXPECT_EQ(fast.evolution, reference.evolution);
    EXPECT_EQ(fast.activity, reference.activity);
    EXPECT_EQ(fast.weeks, reference.weeks);
    EXPECT_EQ(fast.dashboard, reference.dashboard);
    EXPECT_EQ(fast.count, reference.count);
  }
}

TEST(Equivalence, FastAndPlainPathsGiveTheSameAnswers) {
  ScratchRepo repo;
  build_awkward_history(repo);
  expect_all_paths_agree(repo.path());

  // Spot checks that the awkward entries are what they claim to be.
  const Json evolution = loc_evolution(repo.path(), {});
  ASSERT_EQ(evolution.size(), 7u);
  // Python: main.py 5 + util.py 0 + link.py 1 (a link counts by its own
  // name); the name that is not UTF-8 is skipped. C: blob.c holds two line
  // feeds and an unterminated last line.
  EXPECT_EQ(evolution[0]["Python"], 6);
  EXPECT_EQ(evolution[0]["C"], 12 + 3 + 3 + 6);
  EXPECT_EQ(evolution[0]["Rust"], 2);
  EXPECT_EQ(evolution[0]["JavaScript"], 2);
  EXPECT_EQ(evolution[0]["Shell"], 4);
  const Json activity = commit_activity(repo.path(), {});
  EXPECT_EQ(activity[6]["additions"], 0);
  EXPECT_EQ(activity[6]["deletions"], 0);
}

// A language whose only files are empty comes and goes; a move changes a
// file's language; a language loses its lines but keeps its files, then
// loses the files one by one. Counts carried from one commit to its
// neighbour must follow each step, going forwards and backwards.
TEST(Equivalence, CountsCarriedFromCommitToCommit) {
  ScratchRepo repo;
  const auto day = [](int n) {
    return "2024-02-" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "T10:00:00+00:00";
  };
  repo.write("a.py", lines(3));
  repo.write("e.rs", "");
  repo.write("b.go", lines(2));
  repo.write("docs/x.md", lines(4));
  repo.commit(day(1));
  repo.write("a.py", lines(5));
  repo.write("sub/c.py", lines(2));
  repo.commit(day(2));
  repo.remove("e.rs");  // Rust's only file, and empty
  repo.commit(day(3));
  repo.write("sub/deeper/f.rs", "");
  repo.commit(day(4));
  repo.git("mv b.go b.c");
  repo.commit(day(5));
  repo.write("a.py", "");
  repo.write("sub/c.py", "");
  repo.commit(day(6));
  repo.remove("a.py");
  repo.commit(day(7));
  repo.remove("sub/c.py");
  repo.commit(day(8));
  repo.write("sub/c.py", lines(1));
  repo.remove("sub/deeper/f.rs");
  repo.commit(day(9));
  expect_all_paths_agree(repo.path());

  // The languages a commit's tree holds, as the activity lists them.
  const Json activity = commit_activity(repo.path(), {});
  ASSERT_EQ(activity.size(), 9u);
  const auto lines = [&activity](std::size_t commit) { return activity[commit]["loc_by_language"]; };
  EXPECT_EQ(lines(0)["Rust"], 0);
  EXPECT_FALSE(lines(2).contains("Rust"));
  EXPECT_EQ(lines(3)["Rust"], 0);
  EXPECT_FALSE(lines(4).contains("Go"));
  EXPECT_EQ(lines(4)["C"], 2);
  EXPECT_EQ(lines(6)["Python"], 0);
  EXPECT_FALSE(lines(7).contains("Python"));
  EXPECT_EQ(lines(8)["Python"], 1);
  EXPECT_FALSE(lines(8).contains("Rust"));
}

TEST(Equivalence, HistoryLineChangesMatchTheLibraryDiffCommitByCommit) {
  ScratchRepo repo;
  build_awkward_history(repo);
  // Every head: main's first-parent chain, and the side line's.
  for (const char* head : {"main", "side"}) {
    SCOPED_TRACE(head);
    repo.git(std::string("checkout -q ") + head);
    auto session = open_history(repo.path());
    ASSERT_TRUE(session);
    for (unsigned threads : {1u, 2u, 3u}) {
      const auto changes =
          history_line_changes(repo.path(), session->chain(), {.threads = threads, .min_commits_per_thread = 1});
      ASSERT_EQ(changes.size(), session->ids.size());
      for (std::size_t k = 0; k < changes.size(); ++k) {
        CommitPtr commit = lookup_commit(session->repo.get(), session->ids[k]);
        ASSERT_TRUE(commit);
        ASSERT_TRUE(changes[k]);
        EXPECT_EQ(*changes[k], commit_line_changes(session->repo.get(), commit.get()).changes) << k;
      }
    }
  }
}

// Files of each kind the binary test meets: text, a NUL just inside and just
// past the bytes it looks at, CRLF lines, no final newline. Three commits
// on main.
void build_attribute_history(ScratchRepo& repo) {
  const auto with_nul_at = [](std::size_t at) {
    std::string text = lines(1000);
    text[at] = '\0';
    return text;
  };
  repo.write("a.txt", lines(5));
  repo.write("sub/b.txt", lines(4));
  repo.write("sub/deep/c.py", lines(3));
  repo.write("nul.bin", with_nul_at(7999));
  repo.write("late.txt", with_nul_at(8000));
  repo.commit("2024-01-01T10:00:00+00:00");
  repo.write("a.txt", lines(7));
  repo.write("sub/b.txt", lines(2) + "changed\n");
  repo.write("sub/deep/c.py", lines(3, "other"));
  repo.write("nul.bin", with_nul_at(7999) + "more\n");
  repo.write("late.txt", with_nul_at(8000) + "more\n");
  repo.commit("2024-01-02T10:00:00+00:00");
  repo.write("a.txt", "line 1\r\nline 2\r\nline 3");
  repo.write("sub/b.txt", lines(2));
  repo.remove("sub/deep/c.py");
  repo.commit("2024-01-03T10:00:00+00:00");
}

// The lines of each commit of main, from the fast diff and from libgit2's
// tree diff, with the repository opened afresh (attributes are read then).
struct BothCounts {
  std::vector<LineChanges> fast, library;
};

BothCounts both_counts(const std::string& path) {
  BothCounts counts;
  auto session = open_history(path);
  EXPECT_TRUE(session);
  if (!session) return counts;
  const auto changes = history_line_changes(path, session->chain(), {});
  for (std::size_t k = 0; k < changes.size(); ++k) {
    CommitPtr commit = lookup_commit(session->repo.get(), session->ids[k]);
    EXPECT_TRUE(commit && changes[k]);
    if (!commit || !changes[k]) return counts;
    counts.fast.push_back(*changes[k]);
    counts.library.push_back(commit_line_changes(session->repo.get(), commit.get()).changes);
  }
  return counts;
}

TEST(Equivalence, AttributesCountWhereverTheyAreKept) {
  // Without attributes the fast diff decides by content alone; with one
  // anywhere libgit2 would read it, the path's diff must follow it.
  const struct {
    const char* name;
    std::function<void(ScratchRepo&)> keep;
  } cases[] = {
      {"nowhere", [](ScratchRepo&) {}},
      {"the top folder", [](ScratchRepo& repo) { repo.write(".gitattributes", "*.txt -diff\n"); }},
      {"a folder above some files", [](ScratchRepo& repo) { repo.write("sub/.gitattributes", "*.txt -diff\n"); }},
      {"a deep folder", [](ScratchRepo& repo) { repo.write("sub/deep/.gitattributes", "*.py binary\n"); }},
      {"info/attributes", [](ScratchRepo& repo) { repo.write(".git/info/attributes", "*.py -diff\n"); }},
      {"the index only",
       [](ScratchRepo& repo) {
         repo.write("sub/.gitattributes", "*.txt -diff\n");
         repo.git("add sub/.gitattributes");
         repo.remove("sub/.gitattributes");
       }},
      {"a configured attribute file",
       [](ScratchRepo& repo) {
         repo.write("../attributes", "*.txt -diff\n");
         repo.git("config core.attributesfile " + shell_quote(repo.scratch() + "/attributes"));
       }},
      {"a macro of the top folder",
       [](ScratchRepo& repo) { repo.write(".gitattributes", "[attr]opaque -diff\n*.py opaque\n"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRepo repo;
    build_attribute_history(repo);
    const BothCounts plain = both_counts(repo.path());
    EXPECT_EQ(plain.fast, plain.library);
    c.keep(repo);
    const BothCounts kept = both_counts(repo.path());
    EXPECT_EQ(kept.fast, kept.library);
    // Each attribute changes some count, or agreeing would prove little.
    if (std::string_view(c.name) != "nowhere") {
      EXPECT_NE(kept.library, plain.library);
    }
  }
}

TEST(Equivalence, BareRepositoryWithCommittedAttributes) {
  // A bare repository has no work tree to read attribute files from: the
  // committed one counts only if libgit2 reads it, and both diffs must agree.
  ScratchRepo repo;
  build_attribute_history(repo);
  repo.write(".gitattributes", "*.txt -diff\n*.bin diff\n");
  repo.write("a.txt", lines(2));
  repo.write("nul.bin", "changed\n");
  repo.commit("2024-01-04T10:00:00+00:00");
  const std::string bare = repo.scratch() + "/bare.git";
  repo.git("clone -q --bare . " + shell_quote(bare));
  const BothCounts counts = both_counts(bare);
  ASSERT_EQ(counts.fast.size(), 4u);
  EXPECT_EQ(counts.fast, counts.library);
}

TEST(Equivalence, DamagedRepositoriesGiveTheSameAnswers) {
  const struct {
    const char* name;
    const char* object;  // rev-parse expression of the object to lose
  } cases[] = {
      {"a changed blob", "HEAD~3:src/app/main.py"},
      {"an unchanged subtree", "HEAD:src/app/deep"},
      {"a copied subtree", "HEAD~5:src/app2"},
      {"a blob under a binary attribute", "HEAD~6:data.dat"},
      {"a root tree", "HEAD~2^{tree}"},
      {"a commit of the side line", "side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRepo repo;
    build_awkward_history(repo);
    lose_object(repo, repo.git(std::string("rev-parse ") + c.object));
    expect_all_paths_agree(repo.path());
  }
}

TEST(Equivalence, LostCommitOfTheChainGivesEmptyAnswersOnEveryPath) {
  // The walk cannot go past it, so there is no history to answer from.
  ScratchRepo repo;
  build_awkward_history(repo);
  lose_object(repo, repo.git("rev-parse HEAD~1"));
  for (const HistoryOptions& options :
       {HistoryOptions{}, HistoryOptions{.naive_tree_count = true, .library_diff = true}}) {
    const Answers found = answers(repo.path(), options);
    EXPECT_EQ(found.evolution, Json::array());
    EXPECT_EQ(found.activity, Json::array());
    EXPECT_EQ(found.weeks, Json::object());
    EXPECT_EQ(found.count, 0u);
    EXPECT_EQ(found.dashboard["contributors"], Json::array());
  }
}

TEST(Equivalence, CommitWhoseTreeCannotBeRead) {
  ScratchRepo repo;
  repo.write("a.py", lines(3));
  repo.commit("2024-01-01T10:00:00+00:00");
  repo.write("b.py", lines(2));
  repo.commit("2024-01-02T10:00:00+00:00");
  repo.write("c.py", lines(1));
  repo.commit("2024-01-03T10:00:00+00:00");
  lose_object(repo, repo.git("rev-parse HEAD~1^{tree}"));
  for (const HistoryOptions& options :
       {HistoryOptions{}, HistoryOptions{.naive_tree_count = true, .library_diff = true}}) {
    const Json activity = commit_activity(repo.path(), options);
    ASSERT_EQ(activity.size(), 3u);
    // The middle commit keeps its row, with nothing in it.
    EXPECT_EQ(activity[1]["additions"], 0);
    EXPECT_EQ(activity[1]["deletions"], 0);
    EXPECT_EQ(activity[1]["total_loc"], 0);
    EXPECT_EQ(activity[1]["loc_by_language"], Json::object());
    // Its child is diffed against an empty tree: every line is new.
    EXPECT_EQ(activity[2]["additions"], 6);
    EXPECT_EQ(loc_evolution(repo.path(), options), Json::parse(R"([{"Python":3},{"Python":6}])"));
    EXPECT_EQ(contributors_dashboard(repo.path(), options)["total_commits"], 3);
  }
}

TEST(TreeLines, CountsOnlyCodeLanguagesOfReadableBlobs) {
  ScratchRepo repo;
  repo.write("src/main.py", lines(5));
  repo.write("README.md", lines(10));
  repo.write("package.json", "{}\n");
  repo.write("settings.toml", "a = 1\n");
  repo.write("Dockerfile", "FROM x\n");
  repo.write("Makefile", "all:\n");
  repo.write("MAIN.PY", "x\ny");
  repo.write("other/deep/z.py", "\n\n");
  repo.write("notes.xyz", "a\n");
  repo.write("LICENSE", "a\n");
  repo.write("empty.go", "");
  repo.commit("2024-01-01T10:00:00+00:00");
  auto opened = open_repository(repo.path());
  ASSERT_TRUE(opened.ok());
  git_oid tree_id;
  ASSERT_EQ(git_oid_fromstr(&tree_id, repo.git("rev-parse HEAD^{tree}").c_str()), 0);
  TreePtr tree = lookup_tree(opened->get(), tree_id);
  const LanguageLineCounts expected{{"Python", 5 + 2 + 2}, {"Go", 0}};
  EXPECT_EQ(count_tree_lines(opened->get(), tree.get()), expected);
  TreeLineCounter memoised(opened->get(), false);
  EXPECT_EQ(memoised.count(tree.get()), expected);
  EXPECT_EQ(memoised.count(tree.get()), expected);  // from the memo
}

TEST(HistorySlices, WorkersAndSlices) {
  const struct {
    std::size_t commits;
    unsigned threads, min_per_thread;
    std::size_t workers, slices;
  } cases[] = {{0, 4, 1, 1, 1},    {1, 4, 1, 1, 1}, {10, 4, 1, 4, 2},  {10, 4, 4, 2, 1},
               {10, 4, 100, 1, 1}, {7, 3, 1, 3, 2}, {100, 20, 1, 8, 4}};
  for (const auto& c : cases) {
    const std::size_t workers =
        history_workers(c.commits, {.threads = c.threads, .min_commits_per_thread = c.min_per_thread});
    EXPECT_EQ(workers, c.workers) << c.commits << " " << c.threads;
    const auto slices = history_slices(c.commits, workers);
    ASSERT_EQ(slices.size(), c.slices) << c.commits << " " << c.threads;
    std::size_t next = 0;
    for (const auto& slice : slices) {
      EXPECT_EQ(slice.begin, next);
      EXPECT_LE(slice.begin, slice.end);
      next = slice.end;
    }
    EXPECT_EQ(next, c.commits);
  }
}

TEST(HistorySlices, EveryIndexHandedOutOnceFromBothEnds) {
  ScratchRepo repo;
  repo.write("a.txt", "a");
  repo.commit("2024-01-01T10:00:00+00:00");
  auto session = open_history(repo.path());
  ASSERT_TRUE(session);
  session->ids.resize(1001, session->ids[0]);  // indexes only; the ids are not read
  for (unsigned threads : {1u, 2u, 3u, 5u}) {
    std::mutex mutex;
    std::vector<int> seen(session->ids.size(), 0);
    std::vector<Direction> directions;
    for_each_history_index(repo.path(), session->chain(), {.threads = threads, .min_commits_per_thread = 1},
                           [&](git_repository*, Direction direction, const NextIndex& next) {
                             std::optional<std::size_t> last;
                             while (const auto k = next()) {
                               // Each worker walks its run without gaps.
                               if (last) {
                                 EXPECT_EQ(*k, direction == Direction::kForward ? *last + 1 : *last - 1);
                               }
                               last = k;
                               std::lock_guard lock(mutex);
                               ++seen[*k];
                             }
                             std::lock_guard lock(mutex);
                             directions.push_back(direction);
                           });
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), static_cast<long>(seen.size())) << threads;
    EXPECT_GE(directions.size(), threads);
  }
}

}  // namespace
}  // namespace tallyra
