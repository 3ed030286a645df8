// Hostile and damaged folders and repositories, each run through the
// command-line door in a child process whose own limits bound it: a CPU-time
// limit (the kernel stops a run that spins) and an address-space limit (an
// allocation past it fails). Each case states its answer: the one git gives,
// or the error that names the problem.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "base/json.h"
#include "base/testing/child_process.h"
#include "base/testing/sanitized_build.h"
#include "base/testing/temp_tree.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;
using testing::ScratchRepo;
using testing::TempTree;

// Counts processor time, so a child that only waits on a busy machine does not use it up.
constexpr unsigned long kCpuSeconds = 20;
// 2 GiB: 2 shifted left by 30 bits is 2,147,483,648 bytes. The `ul` suffix matters, since that
// value does not fit a 32-bit int.
constexpr unsigned long kAddressSpace = 2ul << 30;

// `status` is the raw wait status, not an exit code, and has to go through the W macros. A child
// ended by a signal satisfies neither method below, so a crash or a kill at the limit cannot pass
// for an expected error.
struct DoorRun {
  int status = 0;
  std::string out;
  std::string err;
  bool succeeded() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
  bool failed_with(std::string_view message) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == 1 && err.find(message) != std::string::npos;
  }
};

// One command through the door, within the limits.
DoorRun invoke(const TempTree& home, const std::string& command, const std::string& path,
               unsigned long address_space = kAddressSpace) {
  // Both files have the same names on every call with the same home, so runs sharing a home must
  // follow one another, with the texts read back before the next one starts.
  const std::string out = home.path("out.json"), err = home.path("err.txt");
  testing::ChildOptions options{.stdout_path = out, .stderr_path = err, .max_cpu_seconds = kCpuSeconds};
  // Sanitizers reserve terabytes of address space for their own bookkeeping.
  if (!testing::kSanitized) options.max_address_space = address_space;
  DoorRun run;
  // The JSON writer escapes the path, and the whole object travels as one argument.
  run.status = testing::run_child({TALLYRA_BINARY, "invoke", command, Json{{"path", path}}.dump()}, options);
  run.out = testing::file_text(out);
  run.err = testing::file_text(err);
  return run;
}

std::string describe(const DoorRun& run) {
  std::string text = "status " + std::to_string(run.status);
  if (WIFSIGNALED(run.status)) text += " (signal " + std::to_string(WTERMSIG(run.status)) + ")";
  return text + ", stderr: " + run.err + ", stdout: " + run.out.substr(0, 300);
}

// Output that does not parse gives a default Json, so the caller's expectations fail instead of an
// empty result being dereferenced.
Json answer_of(const DoorRun& run) {
  auto parsed = parse_json(run.out);
  return parsed ? *parsed : Json();
}

// The paths of a scan's records, below `root`.
std::multiset<std::string> scanned(const DoorRun& run, const std::string& root) {
  // A multiset keeps duplicates, so a file reported twice shows up in the comparison; a set would
  // hide it.
  std::multiset<std::string> paths;
  // Drops the root and one separator: with root `/t/d0`, `/t/d0/f0.py` becomes `f0.py`. A path no
  // longer than the root would make substr throw.
  for (const Json& record : answer_of(run)) paths.insert(record["path"].get<std::string>().substr(root.size() + 1));
  return paths;
}

class HostileInputs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder must exist before Trees writes its settings file there, because ofstream creates
    // no folders.
    home_.mkdir("config/tallyra");
    // The 1 overwrites an existing value. Each test has a fixture object of its own, and a value
    // left by the test before would name that test's folder.
    setenv("XDG_CONFIG_HOME", home_.path("config").c_str(), 1);
    setenv("TALLYRA_HISTORY_CACHE", "0", 1);
  }
  TempTree home_;
};

TEST_F(HostileInputs, Trees) {
  const std::string a80(80, 'a');
  const struct {
    const char* name;
    bool follow;
    const char* root;  // below the tree
    std::function<void(const TempTree&)> build;
    // Empty means that the result is checked by counts below, with `follow` choosing which; a case
    // that expects no files at all cannot be stated this way.
    std::multiset<std::string> expected;
  } cases[] = {
      {"a .gitignore line of twelve stars beside names of 80 a's",
       false,
       "",
       [&](const TempTree& tree) {
         tree.mkdir(".git");
         // Against 80 a's with no b the pattern cannot match, but a matcher that backtracks would
         // try a vast number of ways to place the twelve stars before giving up.
         tree.write(".gitignore", "a*a*a*a*a*a*a*a*a*a*a*a*b\n");
         tree.write("x.py", "x = 1\n");
         tree.write(a80, "no language\n");
         // This folder name ends in b and does match, so y.py must be absent from the answer: the
         // pattern has to work, not merely finish.
         tree.write(a80 + "b/y.py", "ignored with its folder\n");
         tree.write("sub/" + a80 + "/z.py", "x = 1\n");
       },
       {"x.py", "sub/" + a80 + "/z.py"}},
      {"links that fan out over 22 folders (2^21 paths to the last)",
       true,
       "d0",
       [](const TempTree& tree) {
         // Both links of a folder lead to the next one, so the paths double at each step: 2 to d1,
         // 4 to d2, and 2,097,152 to d21. Walking every path would repeat the same files that
         // often.
         for (int i = 0; i < 22; ++i) {
           const std::string folder = "d" + std::to_string(i);
           tree.write(folder + "/f" + std::to_string(i) + ".py", "x = 1\n");
           if (i + 1 == 22) continue;
           // A link's target is resolved from the folder that holds the link, so `../d1` inside d0
           // is its sibling d1.
           tree.symlink("../d" + std::to_string(i + 1), folder + "/left");
           tree.symlink("../d" + std::to_string(i + 1), folder + "/right");
         }
       },
       {}},  // filled in below: each file once
      {"files down a chain of 3,000 folders, past the path limit",
       false,
       "",
       [](const TempTree& tree) { tree.deep_chain("chain", 3000, 100); },
       {}},  // filled in below: all 30 files
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempTree tree;
    c.build(tree);
    // The temporary stream closes at the end of this statement, so the settings are written out
    // before the child starts. Each case replaces those of the case before.
    std::ofstream(home_.path("config/tallyra/scan_settings.json"))
        << (c.follow ? R"({"excluded_expressions": [], "follow_symlinks": true})"
                     : R"({"excluded_expressions": [], "follow_symlinks": false})");
    // The case with links scans d0 and not the whole tree, so d1 to d21 can be reached only
    // through the links.
    const std::string root = tree.path(c.root);
    const DoorRun run = invoke(home_, "scan_directory", root);
    ASSERT_TRUE(run.succeeded()) << describe(run);
    const auto paths = scanned(run, root);
    if (!c.expected.empty()) {
      EXPECT_EQ(paths, c.expected);
    } else if (c.follow) {
      // 22 records with 22 different file names mean that f0.py to f21.py each came exactly once.
      // Which of the equal routes led to a file is left open.
      EXPECT_EQ(paths.size(), 22u);
      std::set<std::string> names;
      for (const auto& path : paths) names.insert(path.substr(path.rfind('/') + 1));
      EXPECT_EQ(names.size(), 22u);
    } else {
      EXPECT_EQ(paths.size(), 30u);
    }
  }
}

TEST_F(HostileInputs, LargeRewrittenTextsAreCountedInBoundedMemory) {
  // 50 MB of short lines, then half of them rewritten: libgit2's line diff
  // took 1.5 GB and more to count one such change, and failed under this
  // limit, which left the week without its changes.
  constexpr int kLines = 6'250'000;
  // 1 GiB, half the usual limit, is still some twenty times the size of either text.
  constexpr unsigned long kBigTextAddressSpace = 1ul << 30;
  const struct {
    const char* name;
    std::function<bool(int)> rewritten;  // of line n
  } cases[] = {
      {"every other line", [](int n) { return n % 2 == 0; }},
      {"the later half", [](int n) { return n >= kLines / 2; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRepo repo;
    std::string text, rewritten;
    // 0000000 to 6249999 are seven digits each, plus a newline: 8 bytes a line, 50,000,000 in all.
    text.reserve(kLines * 8);
    // Nine bytes a line is the upper bound: `x000000` with its newline takes 8, and from
    // `x1000000` on it takes 9, because %06d sets a least width and does not cut.
    rewritten.reserve(kLines * 9);
    char line[16];
    for (int n = 0; n < kLines; ++n) {
      // snprintf fills `line` while the arguments are evaluated, before append reads it, and its
      // result is the length without the closing null.
      text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%07d\n", n)));
      // The leading x makes a rewritten line differ from every line of the old text, so a diff
      // cannot match it elsewhere and must count one line removed and one added.
      if (c.rewritten(n))
        rewritten.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "x%06d\n", n)));
      else
        rewritten.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%07d\n", n)));
    }
    repo.write("big.txt", text);
    repo.commit("2024-01-01T10:00:00+00:00");
    repo.write("big.txt", rewritten);
    // 9 January 2024 is a Tuesday, so the change belongs to the week of Monday the 8th. Either
    // case rewrites 3,125,000 of the 6,250,000 lines.
    repo.commit("2024-01-09T10:00:00+00:00");
    text.clear();
    rewritten.clear();

    const DoorRun weeks = invoke(home_, "get_loc_diff", repo.path(), kBigTextAddressSpace);
    ASSERT_TRUE(weeks.succeeded()) << describe(weeks);
    // As `git log --numstat` counts them.
    EXPECT_EQ(answer_of(weeks), *parse_json(R"({"2024-01-01": [6250000, 0], "2024-01-08": [3125000, 3125000]})"));
  }
}

// A repository of three ordinary commits, then `crafted` (a raw commit object
// on top of them), then one more ordinary commit.
struct CraftedHistory {
  ScratchRepo repo;
  std::string crafted_id;

  explicit CraftedHistory(const std::string& crafted_header) {
    for (int i = 1; i <= 3; ++i) {
      // File i is i newlines, hence i lines, which makes totals easy to add up: 1 + 2 + 3 = 6
      // before the crafted commit.
      repo.write("f" + std::to_string(i) + ".py", std::string(static_cast<std::size_t>(i), '\n'));
      repo.commit("2024-01-0" + std::to_string(i) + "T10:00:00+00:00");
    }
    // The crafted commit reuses its parent's tree, so it changes no file and adds no lines; only
    // its header is unusual.
    const std::string tree = repo.git("rev-parse HEAD^{tree}");
    const std::string parent = repo.git("rev-parse HEAD");
    const std::string raw = repo.scratch() + "/crafted";
    std::ofstream(raw, std::ios::binary) << "tree " << tree << "\nparent " << parent << "\n"
                                         << crafted_header << "\n\ncrafted\n";
    // Without --literally, git would check the object's format and could refuse these headers.
    crafted_id = repo.git("hash-object -t commit -w --literally " + testing::shell_quote(raw));
    // hash-object only stores the object. Moving main to it puts it on the chain, and the commit
    // made below then has it as parent.
    repo.git("update-ref refs/heads/main " + crafted_id);
    repo.git("reset -q --hard");
    repo.write("f4.py", "\n\n\n\n");
    repo.commit("2024-01-05T10:00:00+00:00");
  }
};

TEST_F(HostileInputs, MalformedCommitsAreReadAsGitReadsThem) {
  const struct {
    const char* name;
    std::string header;  // the crafted commit's author and committer lines
    // 1704362400 is 2024-01-04 10:00 UTC, between the third and the last ordinary commit. Times
    // that cannot be read are expected as 0.
    std::int64_t timestamp;
    // 253402300800 is the first second of the year 10000: the timestamp comes back unchanged,
    // while the date stays at the last day with a four-digit year.
    const char* date;
    const char* author;  // the crafted commit's author, as the dashboard names it
  } cases[] = {
      {"an author without <email>", "author NoMail 1704362400 +0000\ncommitter C <c@example.com> 1704362400 +0000",
       1704362400, "2024-01-04", "NoMail"},
      {"a date that is not a number",
       "author A <a@example.com> notadate +0000\ncommitter C <c@example.com> notadate +0000", 0, "1970-01-01", "A"},
      {"a timestamp past 2^64",
       "author A <a@example.com> 99999999999999999999999 +0000\n"
       "committer C <c@example.com> 99999999999999999999999 +0000",
       0, "1970-01-01", "A"},
      {"a commit in the year 10000",
       "author A <a@example.com> 253402300800 +0000\ncommitter C <c@example.com> 253402300800 +0000", 253402300800,
       "9999-12-31", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CraftedHistory history(c.header);
    const std::string path = history.repo.path();

    const DoorRun activity = invoke(home_, "get_commit_activity", path);
    ASSERT_TRUE(activity.succeeded()) << describe(activity);
    const Json rows = answer_of(activity);
    ASSERT_EQ(rows.size(), 5u) << rows.dump();  // every commit, as git log lists them
    // Rows follow the chain from its oldest commit, not the timestamps, so the crafted commit is
    // at index 3 even when its date is 1970 or 9999.
    EXPECT_EQ(rows[3]["commit_oid"], history.crafted_id);
    EXPECT_EQ(rows[3]["timestamp"], c.timestamp);
    EXPECT_EQ(rows[3]["date"], c.date);
    EXPECT_EQ(rows[4]["total_loc"], 10);  // 1 + 2 + 3 + 4 lines

    const DoorRun weeks = invoke(home_, "get_loc_diff", path);
    ASSERT_TRUE(weeks.succeeded()) << describe(weeks);
    // Summed over all weeks, because the crafted commit's week differs from case to case. It adds
    // nothing wherever it falls: 1 + 2 + 3 + 0 + 4 = 10.
    std::int64_t added = 0;
    const Json by_week = answer_of(weeks);
    for (const auto& [week, changes] : by_week.items()) added += changes[0].get<std::int64_t>();
    EXPECT_EQ(added, 10);

    const DoorRun dashboard = invoke(home_, "get_contributors_dashboard_data", path);
    ASSERT_TRUE(dashboard.succeeded()) << describe(dashboard);
    const Json data = answer_of(dashboard);
    EXPECT_EQ(data["total_commits"], 5) << data.dump();
    bool crafted_author_seen = false;
    for (const Json& contributor : data["contributors"]) {
      if (contributor["name"] == c.author) crafted_author_seen = true;
      // These dates are compared as text, which follows time only while years have four digits:
      // "10000-01-01" would sort before "2024-01-01".
      EXPECT_LE(contributor["first_commit_date"].get<std::string>(), contributor["last_commit_date"].get<std::string>())
          << contributor.dump();
    }
    EXPECT_TRUE(crafted_author_seen) << data.dump();
  }
}

// Where git keeps a loose object: the first two digits of the id name the folder, the rest the
// file. An object that lives only in a pack has no such file.
std::string object_file(const ScratchRepo& repo, const std::string& id) {
  return repo.path() + "/.git/objects/" + id.substr(0, 2) + "/" + id.substr(2);
}

TEST_F(HostileInputs, DamagedRepositoriesNameTheProblem) {
  const auto ordinary = [](ScratchRepo& repo) {
    for (int i = 1; i <= 4; ++i) {
      repo.write("f" + std::to_string(i) + ".py", std::string(static_cast<std::size_t>(i), '\n'));
      repo.commit("2024-01-0" + std::to_string(i) + "T10:00:00+00:00");
    }
  };
  const std::vector<const char*> all = {"get_loc_evolution", "get_commit_activity", "get_loc_diff",
                                        "get_contributor_count", "get_contributors_dashboard_data"};
  // The contributor count reads commits only: a missing blob does not touch it.
  const std::vector<const char*> reading_blobs = {"get_loc_evolution", "get_commit_activity", "get_loc_diff",
                                                  "get_contributors_dashboard_data"};
  const struct {
    const char* name;
    // Damages the repository; answers the text the error must hold.
    std::function<std::string(ScratchRepo&)> damage;
    // A reference to one of the two vectors above, which therefore must outlive the cases.
    const std::vector<const char*>& failing;
  } cases[] = {
      {"a commit of the chain is missing",
       [&](ScratchRepo& repo) {
         ordinary(repo);
         // The second of four commits, so a walk from HEAD reads two good commits before it meets
         // the gap.
         const std::string id = repo.git("rev-parse HEAD~2");
         fs::remove(object_file(repo, id));
         return "the repository is incomplete: object " + id + " cannot be read";
       },
       all},
      {"a blob is missing",
       [&](ScratchRepo& repo) {
         ordinary(repo);
         // No other file holds exactly three newlines, so this blob belongs to f3.py alone. It
         // arrives with the third commit and is still in the tree of HEAD.
         const std::string id = repo.git("rev-parse HEAD~1:f3.py");
         fs::remove(object_file(repo, id));
         return "the repository is incomplete: object " + id + " cannot be read";
       },
       reading_blobs},
      {"HEAD names a commit that is not there",
       [&](ScratchRepo& repo) {
         ordinary(repo);
         const std::string id = "1234567890123456789012345678901234567890";
         // A bare id in place of a branch reference detaches HEAD, so the lookup goes straight to
         // the absent object.
         std::ofstream(repo.path() + "/.git/HEAD") << id << "\n";
         return "the repository is incomplete: object " + id + " cannot be read";
       },
       all},
      {"a damaged pack",
       [&](ScratchRepo& repo) {
         ordinary(repo);
         // Moves the objects into a pack and drops the loose copies; a loose copy left behind
         // could still answer for a damaged one.
         repo.git("repack -q -a -d");
         for (const auto& entry : fs::directory_iterator(repo.path() + "/.git/objects/pack")) {
           if (entry.path().extension() != ".pack") continue;
           const auto size = fs::file_size(entry.path());
           // git leaves pack files read-only, and an ordinary user could not open one for writing
           // without this.
           fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
           std::fstream pack(entry.path(), std::ios::in | std::ios::out | std::ios::binary);
           // Scramble the objects' data, past the pack's header.
           for (std::uintmax_t at = 12; at + 20 < size; at += 7) {
             // Every seventh byte is overwritten in place. The loop stops short of the last 20
             // bytes, the pack's own checksum, which therefore no longer fits the contents.
             pack.seekp(static_cast<std::streamoff>(at));
             pack.put('\x5a');
           }
         }
         // Only the opening words are required, as no single object id can be named in advance
         // here.
         return std::string("the repository is ");
       },
       all},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchRepo repo;
    const std::string message = c.damage(repo);
    for (const char* command : c.failing) {
      const DoorRun run = invoke(home_, command, repo.path());
      EXPECT_TRUE(run.failed_with(message)) << command << ": " << describe(run);
    }
    // A shorter list means that the contributor count was left out of the failing commands, so it
    // must still answer: 1, because every commit here has the default author.
    if (c.failing.size() < all.size()) {
      const DoorRun count = invoke(home_, "get_contributor_count", repo.path());
      ASSERT_TRUE(count.succeeded()) << describe(count);
      EXPECT_EQ(answer_of(count), 1);
    }
  }
}

TEST_F(HostileInputs, ARepositoryOfAnotherUserSaysSo) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can hand a repository to another user";
  ScratchRepo repo;
  repo.write("a.py", "\n");
  repo.commit("2024-01-01T10:00:00+00:00");
  for (const auto& entry : fs::recursive_directory_iterator(repo.path()))
    ASSERT_EQ(lchown(entry.path().c_str(), 12345, 12345), 0);
  // The recursive iterator does not yield the folder it starts from, so the work tree itself is
  // handed over separately.
  ASSERT_EQ(lchown(repo.path().c_str(), 12345, 12345), 0);
  for (const char* command : {"get_commit_activity", "get_contributor_count"}) {
    const DoorRun run = invoke(home_, command, repo.path());
    EXPECT_TRUE(run.failed_with("the repository is owned by another user: " + repo.path()))
        << command << ": " << describe(run);
  }
  // Not a repository at all, or one without commits: still the empty answer.
  ScratchRepo empty;
  const DoorRun none = invoke(home_, "get_contributor_count", empty.path());
  ASSERT_TRUE(none.succeeded()) << describe(none);
  EXPECT_EQ(answer_of(none), 0);
}

}  // namespace
}  // namespace tallyra
