// The five history commands as the front end reaches them: through the
// command table, by name, with a JSON argument object.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <future>
#include <thread>

#include "base/json.h"
#include "history/commands.h"
#include "history/tests/scratch_repo.h"

namespace tallyra {
namespace {

using testing::ScratchRepo;
using testing::shell_quote;

// The exit code, and standard output and error merged in one text.
struct Outcome {
  int code;
  std::string out;
};

// `cache_home`: where the history cache goes (never the user's own).
Outcome invoke(const std::string& command, const std::string& args, const std::string& cache_home) {
  // The variable is set for the child process alone. The arguments are quoted for the shell but
  // the command name is not, so it must be a plain word.
  const std::string line = "XDG_CACHE_HOME=" + shell_quote(cache_home) + " " + std::string(TALLYRA_BINARY) +
                           " invoke " + command + " " + shell_quote(args) + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  // The output has been read to its end by now, so the child cannot be stuck on a full pipe while
  // this waits for it.
  const int status = pclose(pipe);
  return {WEXITSTATUS(status), out};
}

TEST(HistoryCommands, ReachableByNameWithTheirArgumentChecks) {
  ScratchRepo repo;
  repo.write("a.py", "a\nb\n");
  repo.commit("2024-01-03T10:00:00+00:00");
  // The unknown key "extra" must not make a command fail.
  const std::string args = Json{{"path", repo.path()}, {"extra", 1}}.dump();
  // 3 January 2024 is a Wednesday, so its two added lines are expected under that week's Monday,
  // 2024-01-01.
  const struct {
    const char* command;
    const char* answer;
  } cases[] = {
      {"get_loc_evolution", R"([{"Python":2}])"},
      {"get_loc_diff", R"({"2024-01-01":[2,0]})"},
      {"get_contributor_count", "1"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = invoke(c.command, args, repo.scratch());
    EXPECT_EQ(outcome.code, 0) << outcome.out;
    EXPECT_EQ(Json::parse(outcome.out), Json::parse(c.answer)) << c.command;
  }
  EXPECT_EQ(Json::parse(invoke("get_commit_activity", args, repo.scratch()).out).size(), 1u);
  EXPECT_EQ(Json::parse(invoke("get_contributors_dashboard_data", args, repo.scratch()).out)["total_commits"], 1);

  const Outcome missing = invoke("get_loc_diff", "{}", repo.scratch());
  EXPECT_EQ(missing.code, 1);
  EXPECT_EQ(missing.out,
            "invalid args `path` for command `get_loc_diff`: command get_loc_diff missing required key path\n");
  const Outcome wrong_type = invoke("get_contributors_dashboard_data", R"({"path": 5})", repo.scratch());
  EXPECT_EQ(wrong_type.code, 1);
  // rfind from position 0 can match only at the start, so this pins the prefix and leaves the rest
  // of the message open.
  EXPECT_EQ(wrong_type.out.rfind("invalid args `path` for command `get_contributors_dashboard_data`: ", 0), 0u)
      << wrong_type.out;
}

TEST(HistoryCommands, HistoryCacheLivesInTheUsersCacheFolder) {
  ScratchRepo repo;
  repo.write("a.py", "a\nb\n");
  repo.commit("2024-01-03T10:00:00+00:00");
  const std::string args = Json{{"path", repo.path()}}.dump();
  // The first call finds an empty cache folder and has to leave an entry behind for the second
  // one.
  const std::string cold = invoke("get_commit_activity", args, repo.scratch()).out;
  std::vector<std::string> entries;
  for (const auto& item : std::filesystem::directory_iterator(repo.scratch() + "/tallyra/history"))
    entries.push_back(item.path().extension());
  // Exactly one file: a leftover under another extension would fail here too.
  EXPECT_EQ(entries, std::vector<std::string>{".idx"});
  // Another process answers from it, the same.
  EXPECT_EQ(invoke("get_commit_activity", args, repo.scratch()).out, cold);
}

TEST(HistoryCommands, ConcurrentCallsOnOneRepositoryAgree) {
  ScratchRepo repo;
  for (int i = 0; i < 5; ++i) {
    // f0.go gets 1, 3 and 5 blank lines and f1.go gets 2 and 4, so every commit changes a file.
    repo.write("f" + std::to_string(i % 2) + ".go", std::string(static_cast<size_t>(i + 1), '\n'));
    repo.commit("2024-01-0" + std::to_string(i + 1) + "T10:00:00+00:00");
  }
  // Computed before the threads start, as the answer each of them must reproduce.
  const Json expected = commit_activity(repo.path(), {});
  // The async policy forces real threads; a deferred call would run one after another inside
  // get().
  std::vector<std::future<Json>> calls;
  for (int i = 0; i < 4; ++i)
    calls.push_back(std::async(std::launch::async, [&] { return commit_activity(repo.path(), {}); }));
  for (auto& call : calls) EXPECT_EQ(call.get(), expected);
}

}  // namespace
}  // namespace tallyra
