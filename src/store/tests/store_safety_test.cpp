// What the store does with documents it cannot read, and with documents it
// could not read back: nothing the user saved is written over unseen, and
// nothing is saved that a later load would refuse.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <regex>

#include "base/json.h"
#include "base/testing/child_process.h"
#include "store/document_file.h"
#include "store/store.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

namespace fs = std::filesystem;

// The copies the store kept beside `key`'s document, by name, with their bytes.
std::map<std::string, std::string> kept_copies(const fs::path& folder, const std::string& key) {
  std::map<std::string, std::string> copies;
  // directory_iterator throws for a missing folder, which here simply means that there are no
  // copies.
  if (!fs::is_directory(folder)) return copies;
  // Dots in the key are escaped so that they match as dots. After ".damaged-" come eight digits,
  // six digits and, for some copies, a further number.
  const std::regex name(std::regex_replace(key, std::regex("\\."), "\\.") + R"(\.json\.damaged-\d{8}-\d{6}(-\d+)?)");
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string file = entry.path().filename().string();
    if (std::regex_match(file, name)) copies[file] = file_text(entry.path().string());
  }
  return copies;
}

class DamagedDocument : public StoreTest {};

// Each of the six writers meets each of the four kinds of damage. A load first answers its default
// and leaves no copy; the write then has to keep the damaged bytes under a new name, replace the
// document and report it in one line. delete_project with an absent id and get_scan_settings are
// among the writers because both write when the document is unreadable.
TEST_F(DamagedDocument, IsKeptBesideItselfBeforeAWriteReplacesIt) {
  const std::string projects = "[\n  {\n    \"id\": \"a\"\n  }\n]";
  const std::string settings = R"({"excluded_expressions": ["mine"]})";
  const std::string cache = R"({"k": [1]})";
  const struct {
    const char* damage;
    // Plain function pointers, so the lambdas may not capture. Cutting one byte turns {"k": [1]}
    // into {"k": [1]; the trailing comma row drops the last byte and adds ",]".
    std::string (*make)(const std::string&);
  } damages[] = {
      {"truncated by one byte", [](const std::string& d) { return d.substr(0, d.size() - 1); }},
      {"byte-order mark", [](const std::string& d) { return "\xEF\xBB\xBF" + d; }},
      {"trailing comma", [](const std::string& d) { return d.substr(0, d.size() - 1) + ",]"; }},
      {"invalid UTF-8", [](const std::string& d) { return d + "\xC3"; }},
  };
  const struct {
    const char* key;
    // Refers to the strings above, which must outlive the table.
    const std::string& good;
    const char* command;
    const char* args;
    const char* load_command;
    const char* load_args;
    std::string loaded;  // what the load answers for the damaged document
  } writers[] = {
      {"local_projects", projects, "upsert_project", R"({"project": {"id": "b"}})", "load_projects", "{}", "[]"},
      {"local_projects", projects, "delete_project", R"({"id": "absent"})", "load_projects", "{}", "[]"},
      {"local_projects", projects, "set_projects_order", R"({"projects": [{"id": "b"}]})", "load_projects", "{}", "[]"},
      {"scan_settings", settings, "get_scan_settings", "{}", "", "", ""},
      {"scan_settings", settings, "update_scan_settings", R"({"settings": {}})", "", "", ""},
      {"home_hq_cache", cache, "save_home_hq_cache", R"({"cacheKey": "j", "payload": 2})", "load_home_hq_cache",
       R"({"cacheKey": "k"})", "null"},
  };
  for (const auto& writer : writers) {
    for (const auto& damage : damages) {
      SCOPED_TRACE(std::string(writer.command) + ", " + damage.damage);
      std::error_code ignored;
      // Copies from the run before would be counted too, and the check for exactly one copy would
      // fail.
      fs::remove_all(store_folder(), ignored);
      const std::string damaged = damage.make(writer.good);
      write_document(writer.key, damaged);
      // The settings rows leave this empty: get_scan_settings replaces a damaged document itself,
      // so it cannot serve as the load that changes nothing.
      if (*writer.load_command) {
        EXPECT_EQ(outcome(call(writer.load_command, writer.load_args)), writer.loaded);
      }
      EXPECT_TRUE(kept_copies(store_folder(), writer.key).empty()) << "a load keeps nothing";

      ::testing::internal::CaptureStderr();
      const std::string answer = outcome(call(writer.command, writer.args));
      // Capturing starts just before the write, so the line count below covers this one call.
      const std::string said = ::testing::internal::GetCapturedStderr();
      EXPECT_EQ(answer.rfind("error", 0), std::string::npos) << answer;
      const auto copies = kept_copies(store_folder(), writer.key);
      ASSERT_EQ(copies.size(), 1u);
      EXPECT_EQ(copies.begin()->second, damaged);
      EXPECT_NE(read_document(writer.key), damaged) << "the write went ahead";
      // One line, naming the copy.
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      EXPECT_NE(said.find(copies.begin()->first), std::string::npos) << said;
    }
  }
}

TEST_F(DamagedDocument, ALaterCopyNeverReplacesAnEarlierOne) {
  ::testing::internal::CaptureStderr();
  std::vector<std::string> damaged;
  for (int i = 0; i < 3; ++i) {
    // Each text lacks its closing bracket, as in [{"id": "0"}, and differs from the others by its
    // id, so the copies can be told apart.
    damaged.push_back("[{\"id\": \"" + std::to_string(i) + "\"}");
    write_document("local_projects", damaged.back());
    ASSERT_EQ(outcome(call("upsert_project", R"({"project": {"id": "x"}})")), "null");
  }
  ::testing::internal::GetCapturedStderr();
  // Three saves within a few milliseconds: the same second, three names.
  const auto copies = kept_copies(store_folder(), "local_projects");
  // Compares contents without relying on the names. A copy that replaced an earlier one would
  // leave two entries instead of three.
  std::multiset<std::string> bytes;
  for (const auto& [name, text] : copies) bytes.insert(text);
  EXPECT_EQ(bytes, std::multiset<std::string>(damaged.begin(), damaged.end()));
}

// Files the process may not read: root reads them all the same, so this row
// only says something for an ordinary user.
TEST_F(DamagedDocument, UnreadableModeIsKeptToo) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 000";
  write_document("local_projects", R"([{"id": "a"}])");
  ASSERT_EQ(chmod(document("local_projects").c_str(), 0), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(outcome(call("upsert_project", R"({"project": {"id": "b"}})")), "null");
  ::testing::internal::GetCapturedStderr();
  const auto copies = kept_copies(store_folder(), "local_projects");
  ASSERT_EQ(copies.size(), 1u);
  const fs::path copy = store_folder() / copies.begin()->first;
  // The copy may still carry mode 000, so it is opened up and read again instead of using the text
  // kept_copies returned.
  ASSERT_EQ(chmod(copy.c_str(), 0600), 0);
  EXPECT_EQ(file_text(copy.string()), R"([{"id": "a"}])");
}

// Covers the two cases in which a write has nothing to keep: the first upsert and
// get_scan_settings find no document, the second upsert finds a readable one. Neither may print
// anything to stderr.
TEST_F(DamagedDocument, ReadableDocumentsAndMissingOnesKeepNothing) {
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(outcome(call("upsert_project", R"({"project": {"id": "a"}})")), "null");
  EXPECT_EQ(outcome(call("upsert_project", R"({"project": {"id": "b"}})")), "null");
  EXPECT_EQ(outcome(call("get_scan_settings")).rfind('{', 0), 0u);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  for (const char* key : {"local_projects", "scan_settings", "home_hq_cache"}) {
    EXPECT_TRUE(kept_copies(store_folder(), key).empty()) << key;
  }
}

// A deeply nested value grows by its indentation when pretty-printed: a
// 1.5 MB argument prints to more than 64 MiB.
std::string deep_blob(int depth, int leaves) {
  // deep_blob(2, 3) gives [[0,0,0]]: the leaves share the innermost array, so each one carries the
  // full indentation when printed.
  std::string blob(depth, '[');
  for (int i = 0; i < leaves; ++i) blob += i ? ",0" : "0";
  return blob + std::string(depth, ']');
}

class UnloadableSave : public StoreTest {};

TEST_F(UnloadableSave, IsRefusedWithNothingWritten) {
  const std::string before = "[\n  {\n    \"id\": \"old\"\n  }\n]";
  // In a project the leaves lie 122 levels deep: 120 of the blob, one for the list and one for the
  // object. Each prints as 244 spaces, the digit, a comma and a line break, 247 bytes, so 300,000
  // of them take about 74 million bytes, above the limit of 67,108,864. The depth stays under 128,
  // so size is what causes the refusal.
  const std::string big = deep_blob(120, 300'000);
  const struct {
    const char* key;
    const char* command;
    std::string args;
    const char* probe;
    const char* probe_args;
    std::string probe_answer;
  } cases[] = {
      {"local_projects", "upsert_project", R"({"project": {"id": "big", "blob": )" + big + "}}", "load_projects", "{}",
       R"([{"id":"old"}])"},
      {"local_projects", "set_projects_order", R"({"projects": [{"id": "big", "blob": )" + big + "}]}", "load_projects",
       "{}", R"([{"id":"old"}])"},
      {"home_hq_cache", "save_home_hq_cache", R"({"cacheKey": "big", "payload": )" + big + "}", "load_home_hq_cache",
       R"({"cacheKey": "old"})", "[1]"},
  };
  write_document("local_projects", before);
  write_document("home_hq_cache", R"({"old": [1]})");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Taken before the call, so the same comparison serves both documents, the indented list and
    // the compact cache.
    const std::string stored = read_document(c.key);
    EXPECT_EQ(outcome(call(c.command, c.args)),
              "error: Failed to serialize storage: the document would be larger than 64 MiB, more than a load "
              "reads");
    EXPECT_EQ(read_document(c.key), stored);
    EXPECT_EQ(outcome(call(c.probe, c.probe_args)), c.probe_answer);
  }
  // A refused save must not leave its temporary file behind either.
  for (const auto& entry : fs::directory_iterator(store_folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(UnloadableSave, DeeperThanALoadReadsIsRefused) {
  Json deep = Json::array();
  // The empty array already has depth 1, so counting from 1 adds 127 wraps and ends at 128. One
  // more wrap in the table below gives the first depth that is refused.
  for (int i = 1; i < kMaxJsonDepth; ++i) deep = Json::array({deep});  // depth kMaxJsonDepth
  const std::string refused =
      "Failed to serialize storage: the document would nest deeper than 128 levels, more than a load reads";
  const struct {
    const char* name;
    std::function<Status()> save;
    bool saved;
  } cases[] = {
      {"as deep as a load reads", [&] { return save_document("local_projects", DocumentShape::kList, deep); }, true},
      {"one level deeper", [&] { return save_document("local_projects", DocumentShape::kList, Json::array({deep})); },
       false},
      {"one level deeper through an update",
       [&] {
         // The callback ignores the document it is handed and returns one that is too deep, which
         // shows that the limit holds on this route as well as in save_document.
         return update_document("local_projects", DocumentShape::kList,
                                [&](const Result<Json>&) -> Result<std::optional<Json>> {
                                  return std::optional<Json>(Json::array({deep}));
                                });
       },
       false},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    // Without this, the document saved by the first row would still be there when the refused rows
    // check that none exists.
    fs::remove(document("local_projects"), ignored);
    const Status saved = c.save();
    EXPECT_EQ(saved ? std::string("saved") : saved.error(), c.saved ? "saved" : refused) << c.name;
    EXPECT_EQ(read_document("local_projects") != "<missing>", c.saved) << c.name;
    if (c.saved) {
      // The deepest accepted document must also load, which ties the limit for saving to the one
      // for reading.
      EXPECT_TRUE(load_document("local_projects", DocumentShape::kList)) << c.name;
    }
  }
}

// Root writes into a read-only folder all the same, so the command runs in a
// child process as an ordinary user when the test runs as root.
class ReadOnlyStore : public StoreTest {};

// A failed save of the defaults is not a failed command: it exits with 0, prints them and leaves
// no document. One row locks the store folder itself, the other its parent, in which the store
// folder then cannot be created.
TEST_F(ReadOnlyStore, GetScanSettingsAnswersTheDefaultsUnsaved) {
  const fs::path config = root_ / "read-only";
  const struct {
    const char* setup;
    bool store_folder_exists;
  } cases[] = {
      {"store folder read-only", true},
      {"configuration folder read-only", false},
  };
  // mkdtemp makes the folder for its owner alone. Running as another user, the child must still be
  // able to pass through it to reach the configuration.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  const std::string out = (root_ / "out.txt").string();
  const std::string err = (root_ / "err.txt").string();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    std::error_code ignored;
    fs::remove_all(config, ignored);
    fs::create_directories(c.store_folder_exists ? config / "tallyra" : config);
    const fs::path locked = c.store_folder_exists ? config / "tallyra" : config;
    ASSERT_EQ(chmod(locked.c_str(), 0555), 0);
    const std::string config_variable = "XDG_CONFIG_HOME=" + config.string();
    // env -i starts the program with an empty environment, so XDG_CONFIG_HOME is the one variable
    // it is given.
    std::vector<std::string> argv = {"/usr/bin/env", "-i",     config_variable,
                                     TALLYRA_BINARY, "invoke", "get_scan_settings"};
    // setpriv goes in front of the whole command line, so env and the program both run without
    // root's rights.
    if (geteuid() == 0)
      argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    const int status = run_child(argv, {.stdout_path = out, .stderr_path = err});
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << file_text(err);
    auto answer = parse_json(file_text(out));
    ASSERT_TRUE(answer) << file_text(out);
    EXPECT_EQ((*answer)["excluded_expressions"].size(), 27u);
    EXPECT_FALSE(fs::exists(config / "tallyra" / "scan_settings.json"));
    // Gives the owner write permission back, so that anything in the folder can be deleted by the
    // next round and by TearDown.
    chmod(locked.c_str(), 0755);
  }
}

}  // namespace
}  // namespace tallyra::testing
