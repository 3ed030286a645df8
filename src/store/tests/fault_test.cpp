// A save that cannot finish (the file-size limit stops the write, whether the
// caller ignores SIGXFSZ or leaves it at its default) leaves the previous
// document whole and readable, the process alive to answer the store's
// message, and no temporary file behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>

#include "base/testing/child_process.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

namespace fs = std::filesystem;

class InterruptedSave : public StoreTest {};

TEST_F(InterruptedSave, PreviousDocumentSurvives) {
  constexpr unsigned long kLimit = 64 * 1024;
  const std::string big(4 * kLimit, 'x');
  const struct {
    const char* key;
    const char* seed_command;
    std::string seed_args;
    const char* big_command;
    std::string big_args;
    const char* probe_command;
    const char* probe_args;
    std::string probe_answer;  // what the probe answers before and after
  } cases[] = {
      {"local_projects", "upsert_project", R"({"project": {"id": "old"}})", "upsert_project",
       R"({"project": {"id": "big", "blob": ")" + big + "\"}}", "load_projects", "{}", R"([{"id":"old"}])"},
      {"home_hq_cache", "save_home_hq_cache", R"({"cacheKey": "old", "payload": [1]})", "save_home_hq_cache",
       R"({"cacheKey": "big", "payload": ")" + big + "\"}", "load_home_hq_cache", R"({"cacheKey": "old"})", "[1]"},
      // A damaged settings document would be replaced by the defaults: the
      // user's settings must survive instead.
      {"scan_settings", "update_scan_settings", R"({"settings": {"excluded_expressions": ["mine"]}})",
       "update_scan_settings", R"({"settings": {"excluded_expressions": [")" + big + "\"]}}", "get_scan_settings", "{}",
       R"({"excluded_expressions":["mine"],"follow_symlinks":false})"},
  };
  const std::string args_path = (root_ / "args.json").string();
  const std::string err_path = (root_ / "stderr.txt").string();
  for (const auto& c : cases) {
    ASSERT_EQ(outcome(call(c.seed_command, c.seed_args)), "null");
    const std::string before = read_document(c.key);
    std::ofstream(args_path) << c.big_args;
    for (const bool signal_ignored_by_caller : {false, true}) {
      SCOPED_TRACE(std::string(c.big_command) + (signal_ignored_by_caller ? " SIGXFSZ ignored" : " SIGXFSZ default"));
      const int status = run_child({TALLYRA_BINARY, "invoke", c.big_command, "-"},
                                   {.stdin_path = args_path,
                                    .stderr_path = err_path,
                                    .max_file_size = kLimit,
                                    .ignore_file_size_signal = signal_ignored_by_caller});
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 1);
      EXPECT_EQ(file_text(err_path), "Failed to write storage: File too large\n");
      EXPECT_EQ(read_document(c.key), before);
      EXPECT_EQ(outcome(call(c.probe_command, c.probe_args)), c.probe_answer);
      EXPECT_EQ(read_document(c.key), before);
    }
  }
  for (const auto& entry : fs::directory_iterator(store_folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace tallyra::testing
