// The auto scan end to end: the real binary on a fake home folder with real
// repositories, a temporary configuration folder and its own git identity.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "base/json.h"
#include "project_commands/auto_scan.h"
#include "project_commands/repository_search.h"

namespace tallyra {
namespace {

namespace fs = std::filesystem;

// What one run of the binary left: its exit code and the full text of its two output streams.
struct Outcome {
  int code;
  std::string out;
  std::string err;
};

// `text` as one single-quoted shell word.
std::string quoted(const std::string& text) {
  std::string word = "'";
  // A quote cannot be escaped inside single quotes, so the word is closed, an escaped quote added
  // and the word reopened: it's becomes 'it'\''s'.
  for (char c : text) word += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return word + "'";
}

// Gives each test its own home and configuration folder. Tests fill the home through repo and sh,
// then run the binary with invoke, which points HOME and XDG_CONFIG_HOME at these folders so that
// the real user's settings stay out of play.
class FakeHome : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests apart even when several run at once.
    root_ = fs::temp_directory_path() / ("tallyra-auto-scan-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "home");
    // The scan reports canonical paths, so the expected ones must start from a resolved home; the
    // temporary folder may itself lie behind a symbolic link.
    home_ = fs::canonical(root_ / "home");
    config_ = root_ / "config";
    fs::create_directories(config_);
    set_email("  Me@Example.COM ");
  }
  void TearDown() override { fs::remove_all(root_); }

  void set_email(const std::string& email) {
    // Opening the stream truncates the file, so a later call replaces the whole identity. The name
    // is there because git needs one to commit.
    std::ofstream(home_ / ".gitconfig") << "[user]\n\tname = Me\n\temail = " << email << "\n";
  }

  // Runs a shell snippet with git pointed at the fake home and fixed dates.
  void sh(const std::string& script) {
    // With -e the snippet ends at its first failing command and with -u an unset variable is an
    // error, so the exit status speaks for every step.
    const std::string command = "cd " + quoted(home_.string()) + " && HOME=" + quoted(home_.string()) +
                                " GIT_CONFIG_NOSYSTEM=1 bash -euc " + quoted(script) + " >/dev/null 2>&1";
    // A failed ASSERT returns from this helper only, not from the test that called it.
    ASSERT_EQ(std::system(command.c_str()), 0) << script;
  }

  // A repository at `path` (relative to home) with one commit by `email` at `date`.
  void repo(const std::string& path, const std::string& email, const std::string& date) {
    // The path goes into the snippet unquoted, so it must hold no spaces or shell characters;
    // email and date stand in single quotes and must hold none themselves. The -c option overrides
    // the identity in the home's configuration for this commit alone.
    sh("git init -q -b main " + path + " && cd " + path +
       " && echo x > f && git add f && "
       "GIT_AUTHOR_DATE='" +
       date + "' GIT_COMMITTER_DATE='" + date + "' git -c user.email='" + email + "' commit -q -m c");
  }

  Outcome invoke(const std::string& extra_env = "") {
    const fs::path out = root_ / "out", err = root_ / "err";
    const std::string command = "env HOME=" + quoted(home_.string()) + " XDG_CONFIG_HOME=" + quoted(config_.string()) +
                                " " + extra_env + " " + TALLYRA_BINARY + " invoke auto_scan_projects >" +
                                quoted(out.string()) + " 2>" + quoted(err.string());
    const int status = std::system(command.c_str());
    // std::system returns a wait status, from which WEXITSTATUS takes the exit code; the output
    // has to come back through files.
    return {WEXITSTATUS(status), read(out), read(err)};
  }

  static std::string read(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_, home_, config_;
};

TEST_F(FakeHome, FindsTheUsersRepositoriesAndMergesTheStoredList) {
  const std::string me = "me@example.com";
  repo("code/alpha", " ME@example.com ", "2024-03-01T10:00:00Z");
  repo("code/beta", me, "2024-02-01T10:00:00Z");
  // Equal commit times, created with b before a, so only the ordering by name can put tie-a first.
  repo("work/tie-b", me, "2024-01-01T10:00:00Z");
  repo("work/tie-a", me, "2024-01-01T10:00:00Z");
  repo(".config/hidden-tool", me, "2023-12-01T10:00:00Z");
  repo("code/alpha/vendor/nested", me, "2025-01-01T10:00:00Z");  // inside another repository
  // Dated 2025, newer than every expected project, so one that slipped through would appear at the
  // top of the list.
  for (const char* skipped : {"node_modules", "target", "dist", "build", "out", ".cache", ".npm", ".pnpm-store",
                              ".yarn", ".next", ".nuxt", ".venv", "venv", "__pycache__"}) {
    repo(std::string("deep/a/") + skipped + "/r", me, "2025-01-01T10:00:00Z");
  }
  repo("deep/x/y/z/Build/found-case", me, "2023-11-01T10:00:00Z");  // names compare case-sensitively
  repo("others/theirs", "someone@else.org", "2025-01-01T10:00:00Z");
  // A repository without commits has a HEAD that points at nothing yet, so there is no commit time
  // to find.
  sh("git init -q -b main others/unborn");
  // The user's commit only on a branch that HEAD does not reach.
  repo("others/side", "someone@else.org", "2024-01-01T10:00:00Z");
  sh("cd others/side && git checkout -q -b feature && echo y > g && git add g && "
     "GIT_COMMITTER_DATE=2024-05-01T00:00:00Z git -c user.email=me@example.com commit -q -m s && "
     "git checkout -q main");
  // A repository reached only through a symbolic link is not found.
  sh("git init -q -b main ../outside && cd ../outside && echo x > f && git add f && "
     "git -c user.email=me@example.com commit -q -m c");
  // Link targets resolve from inside links, so ../../outside is the folder beside home. The second
  // link leads to a repository that is also found by its real path, which must still be listed
  // once.
  sh("mkdir -p links && ln -s ../../outside links/outside-link && ln -s ../code/beta links/beta-link");

  const std::string alpha = (home_ / "code/alpha").string();
  const std::string beta = (home_ / "code/beta").string();
  fs::create_directories(config_ / "tallyra");
  // Beta's entry has a padded name, an outdated path and an additional key: only the trimmed name
  // may survive. The "/gone" entry matches no repository and must disappear.
  std::ofstream(config_ / "tallyra" / "local_projects.json")
      << R"([{"id": ")" << beta << R"(", "name": "  Beta Renamed ", "path": "/old", "color": "red"},)"
      << R"({"id": "/gone", "name": "Gone", "path": "/gone"}])";

  const Outcome outcome = invoke();
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  // Newest first: alpha from March 2024, beta from February, the January pair by name, then
  // December and November 2023.
  const Json expected = Json::array({
      {{"id", alpha}, {"name", "alpha"}, {"path", alpha}},
      {{"id", beta}, {"name", "Beta Renamed"}, {"path", beta}},
      {{"id", (home_ / "work/tie-a").string()}, {"name", "tie-a"}, {"path", (home_ / "work/tie-a").string()}},
      {{"id", (home_ / "work/tie-b").string()}, {"name", "tie-b"}, {"path", (home_ / "work/tie-b").string()}},
      {{"id", (home_ / ".config/hidden-tool").string()},
       {"name", "hidden-tool"},
       {"path", (home_ / ".config/hidden-tool").string()}},
      {{"id", (home_ / "deep/x/y/z/Build/found-case").string()},
       {"name", "found-case"},
       {"path", (home_ / "deep/x/y/z/Build/found-case").string()}},
  });
  EXPECT_EQ(Json::parse(outcome.out).dump(2), expected.dump(2));
  // The saved file must hold the same list as the printed answer.
  auto stored = parse_json(read(config_ / "tallyra" / "local_projects.json"));
  ASSERT_TRUE(stored.ok());
  EXPECT_EQ(stored->dump(), expected.dump());
}

// The auto scan replaces the list whole: when that removes a saved project,
// the previous list stays recoverable beside it.
TEST_F(FakeHome, AListThatLosesProjectsIsKeptBeforeItIsReplaced) {
  repo("code/alpha", "me@example.com", "2024-03-01T10:00:00Z");
  const std::string alpha = (home_ / "code/alpha").string();
  const std::string kept_alpha = R"([{"id": ")" + alpha + R"(", "name": "alpha", "path": ")" + alpha + R"("}])";
  const struct {
    const char* name;
    std::optional<std::string> stored;
    bool kept;
  } cases[] = {
      {"a saved project is not found", R"([{"id": "/gone", "name": "Gone", "path": "/gone"}])", true},
      {"every saved project is found", kept_alpha, false},
      {"nothing saved", std::nullopt, false},
  };
  const fs::path store = config_ / "tallyra";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case from an empty store, so a copy made by the previous case is not counted
    // again.
    fs::remove_all(store);
    fs::create_directories(store);
    // Without a value no file is written at all, which is the state before any list was saved.
    if (c.stored) std::ofstream(store / "local_projects.json") << *c.stored;
    const Outcome outcome = invoke();
    ASSERT_EQ(outcome.code, 0) << outcome.err;
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(store)) {
      // The test fixes only the beginning of the copy's name and accepts any ending.
      if (entry.path().filename().string().starts_with("local_projects.json.before-auto-scan-"))
        copies.push_back(entry.path());
    }
    ASSERT_EQ(copies.size(), c.kept ? 1u : 0u);
    if (c.kept) {
      // The copy must equal the old text byte for byte, and the error stream must tell the user
      // where it is.
      EXPECT_EQ(read(copies[0]), *c.stored);
      EXPECT_NE(outcome.err.find(copies[0].string()), std::string::npos) << outcome.err;
    } else {
      EXPECT_EQ(outcome.err, "");
    }
  }
}

TEST_F(FakeHome, HomeThatIsARepositoryIsTheOnlyCandidate) {
  repo(".", "me@example.com", "2024-01-01T00:00:00Z");
  // Newer than the home's own commit, so it would come first if the search went on below a home
  // that is itself a repository.
  repo("code/inner", "me@example.com", "2025-01-01T00:00:00Z");
  const Outcome outcome = invoke();
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const Json answer = Json::parse(outcome.out);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0]["path"], home_.string());
}

TEST_F(FakeHome, NoMatchingRepositorySavesAnEmptyList) {
  repo("code/theirs", "someone@else.org", "2024-01-01T00:00:00Z");
  const Outcome outcome = invoke();
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  // The line break belongs to the printed answer only; the saved file holds the bare list.
  EXPECT_EQ(outcome.out, "[]\n");
  EXPECT_EQ(read(config_ / "tallyra" / "local_projects.json"), "[]");
}

// The second commit is by someone else, so the user's own could only be met at the missing parent.
// Git keeps a loose object in a folder named by the first two digits of its hash and a file named
// by the rest, which is the file removed here. One damaged repository must not fail the whole
// scan.
TEST_F(FakeHome, WalkerErrorDropsTheRepositoryAndTheScanEnds) {
  repo("code/broken", "me@example.com", "2024-01-01T00:00:00Z");
  repo("code/fine", "me@example.com", "2024-01-01T00:00:00Z");
  // A second commit whose parent object is gone: the walk fails after HEAD.
  sh("cd code/broken && parent=$(git rev-parse HEAD) && echo y > g && git add g && "
     "git -c user.email=other@x.org commit -q -m second && "
     "rm -f .git/objects/${parent:0:2}/${parent:2}");
  const Outcome outcome = invoke();
  ASSERT_EQ(outcome.code, 0) << outcome.err;
  const Json answer = Json::parse(outcome.out);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0]["name"], "fine");
}

TEST_F(FakeHome, PreconditionMessages) {
  const std::string no_email = "Auto Scan requires Git user.email to be configured for precise author matching.\n";
  // A blank value and, further down, a missing key must both lead to the same message.
  set_email("   ");
  EXPECT_EQ(invoke().err, no_email);
  std::ofstream(home_ / ".gitconfig") << "[user]\n\tname = Me\n";
  EXPECT_EQ(invoke().err, no_email);
  EXPECT_EQ(invoke().code, 1);
  // Nothing was stored.
  EXPECT_FALSE(fs::exists(config_ / "tallyra" / "local_projects.json"));

  // A configuration file that does not parse.
  std::ofstream(home_ / ".gitconfig") << "[user\n\temail = me@example.com\n";
  const Outcome unreadable = invoke();
  EXPECT_EQ(unreadable.code, 1);
  // rfind with position 0 tests for a prefix; the detail that follows is left open.
  EXPECT_EQ(unreadable.err.rfind("Cannot read Git configuration: ", 0), 0u) << unreadable.err;
}

TEST_F(FakeHome, NoHomeFolder) {
  // No HOME and an account without a password entry: run the binary as a uid
  // that has none, with the git identity in the XDG configuration folder.
  if (getuid() != 0) GTEST_SKIP() << "needs root to switch to an unknown uid";
  // Git also reads its configuration from git/config under XDG_CONFIG_HOME, so the email is found
  // without a home and the missing home is the only thing left to fail.
  fs::create_directories(config_ / "git");
  std::ofstream(config_ / "git" / "config") << "[user]\n\temail = me@example.com\n";
  // The unknown uid owns none of these folders, so they are opened to everyone.
  fs::permissions(root_, fs::perms::all);
  fs::permissions(config_, fs::perms::all);
  fs::permissions(config_ / "git", fs::perms::all);
  // Starts in / because the new uid may have no access to the current folder. popen reads standard
  // output only, so the error stream is joined to it.
  const std::string command = "cd / && env -u HOME XDG_CONFIG_HOME=" + quoted(config_.string()) +
                              " setpriv --reuid=54321 --regid=54321 --clear-groups " + TALLYRA_BINARY +
                              " invoke auto_scan_projects 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // pclose waits for the child and returns its wait status, so it comes after the output has been
  // read to its end.
  EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1);
  EXPECT_EQ(out, "Cannot resolve your home directory for Auto Scan\n");
}

TEST_F(FakeHome, TellsFoldersSearchedThenRepositoriesCheckedAndStopsWhenAsked) {
  const std::string me = "me@example.com";
  repo("code/alpha", me, "2024-03-01T10:00:00Z");
  repo("code/beta", "someone@else.org", "2024-02-01T10:00:00Z");
  repo("work/deep/gamma", me, "2024-01-01T10:00:00Z");
  sh("mkdir -p empty/a/b/c");

  // A clock that moves past the interval at every look: every report is told.
  std::chrono::steady_clock::time_point now{};
  std::vector<ProgressEvent> told;
  CallProgress progress(
      "auto", [&](const ProgressEvent& e) { told.push_back(e); }, nullptr,
      [&] { return now += CallProgress::kInterval; });
  // Called directly instead of through the binary, so that the test can supply the clock, the
  // listener and the stop flag.
  const auto candidates = find_repositories(home_.string(), &progress);
  const auto found = check_candidates(candidates, me, &progress);
  progress.finish();
  // The search does not look at authors: all three repositories are candidates, and the check then
  // drops the one by someone else.
  ASSERT_EQ(candidates.size(), 3u);
  ASSERT_EQ(found.size(), 2u);

  // home, code, code/alpha, code/beta, work, work/deep, work/deep/gamma,
  // empty, empty/a, empty/a/b, empty/a/b/c: eleven folders searched.
  std::vector<ProgressEvent> folders, repositories;
  for (const auto& e : told) (e.phase == "folders" ? folders : repositories).push_back(e);
  ASSERT_EQ(folders.size() + repositories.size(), told.size());
  ASSERT_FALSE(folders.empty());
  EXPECT_EQ(told.front().phase, "folders");
  EXPECT_EQ(folders.back().done, 11u);
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if (i > 0) {
      // Every event must show more folders than the one before, while the number found may stay
      // the same between repositories.
      EXPECT_GT(folders[i].done, folders[i - 1].done);
    }
    // The number of folders is unknown until the search ends, so no total may be given; the later
    // check knows its three candidates from the start.
    EXPECT_EQ(folders[i].total, std::nullopt);
    if (i > 0) {
      EXPECT_GE(*folders[i].found, *folders[i - 1].found);
    }
  }
  EXPECT_EQ(folders.back().found, 3u);
  // 0 to 3 of 3, after the search (threads that finish together may merge
  // their steps into one event).
  ASSERT_GE(repositories.size(), 2u);
  EXPECT_EQ(repositories.front().done, 0u);
  EXPECT_EQ(repositories.back().done, 3u);
  for (std::size_t i = 0; i < repositories.size(); ++i) {
    if (i > 0) {
      EXPECT_GT(repositories[i].done, repositories[i - 1].done);
    }
    EXPECT_EQ(repositories[i].total, 3u);
  }

  // The flag is up before either call. The home folder is still probed, but each subtree search
  // sees the flag before it takes its first folder, so nothing is found.
  std::atomic<bool> stop{true};
  CallProgress stopped("auto", nullptr, &stop);
  EXPECT_TRUE(find_repositories(home_.string(), &stopped).empty());
  EXPECT_TRUE(check_candidates(candidates, me, &stopped).empty());
}

}  // namespace
}  // namespace tallyra
