// The store file layer: where documents lie, how they are printed and read,
// and what the saving commands answer when the store cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <optional>
#include <set>

#include "store/store.h"
#include "store/store_path.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

namespace fs = std::filesystem;

// Each level adds two spaces, empty arrays and objects stay on one line, and members keep their
// order: z, a, m is not sorted. The expected texts end without a line break.
TEST(PrettyPrinter, MatchesTheStoredForm) {
  const struct {
    const char* json;
    std::string printed;
  } cases[] = {
      {"[]", "[]"},
      {"{}", "{}"},
      {R"({"z": 1, "a": [], "m": {}})", "{\n  \"z\": 1,\n  \"a\": [],\n  \"m\": {}\n}"},
      {R"([[1, {"k": [true, null]}]])",
       "[\n  [\n    1,\n    {\n      \"k\": [\n        true,\n        null\n      ]\n    }\n  ]\n]"},
      // Non-ASCII stays UTF-8; control characters and quotes are escaped.
      {R"(["Ä中😀", "a\u0001b", "q\"\\/\n\t"])", "[\n  \"Ä中😀\",\n  \"a\\u0001b\",\n  \"q\\\"\\\\/\\n\\t\"\n]"},
      {R"({"excluded_expressions": ["node_modules", ".git"], "follow_symlinks": false})",
       "{\n  \"excluded_expressions\": [\n    \"node_modules\",\n    \".git\"\n  ],\n"
       "  \"follow_symlinks\": false\n}"},
  };
  for (const auto& c : cases) {
    auto printed = to_pretty_json(Json::parse(c.json));
    ASSERT_TRUE(printed) << c.json;
    EXPECT_EQ(*printed, c.printed) << c.json;
  }
  // A string that is not UTF-8 cannot be written.
  auto bad = to_pretty_json(Json::array({std::string("\xC3")}));
  // 0xC3 opens a two-byte sequence and nothing follows it. The printer has to answer this with an
  // error, and the ASSERT guards the call of error() below.
  ASSERT_FALSE(bad);
  EXPECT_NE(bad.error().find("UTF-8"), std::string::npos) << bad.error();
}

class StoreFile : public StoreTest {};

// nested(2) is [[]]. The text is already compact, so the same string can be both a document and
// its expected answer.
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// Text that a load cannot use as a list gives [], whether it is empty, cut off, followed by more
// text, led by a byte-order mark, not UTF-8 or an object. White space around the list is accepted,
// and 128 nested arrays load while 129 do not.
TEST_F(StoreFile, ReadingRulesThroughLoadProjects) {
  const struct {
    std::string document;
    std::string loaded;
  } cases[] = {
      {"[]", "[]"},
      {" \n\t[ {\"id\": \"a\"} ]\n ", R"([{"id":"a"}])"},
      {R"([1, "x", {"id": "a"}])", R"([1,"x",{"id":"a"}])"},
      {"", "[]"},
      {"{", "[]"},
      {"[] x", "[]"},
      {"[][]", "[]"},
      {"\xEF\xBB\xBF[{\"id\": \"a\"}]", "[]"},
      {R"({"id": "a"})", "[]"},
      {"\"text\"", "[]"},
      {"[\"\xFF\"]", "[]"},
      {nested(128), nested(128)},
      {nested(129), "[]"},
  };
  for (const auto& c : cases) {
    write_document("local_projects", c.document);
    EXPECT_EQ(outcome(call("load_projects")), c.loaded) << c.document.substr(0, 40);
    // Loading never rewrites the document, readable or not.
    EXPECT_EQ(read_document("local_projects"), c.document);
  }
}

// Calls load_document directly, because the load commands turn these errors into defaults. A
// missing file and bad UTF-8 are reported as read failures; well-encoded text with the wrong
// syntax, depth or shape is reported as a parse failure.
TEST_F(StoreFile, LoadMessagesCarryTheirPrefixes) {
  const struct {
    std::optional<std::string> document;  // nullopt: no file
    DocumentShape shape;
    std::string message_start;
  } cases[] = {
      {std::nullopt, DocumentShape::kList, "Failed to read storage: No such file or directory"},
      {"[\"\xC3\"]", DocumentShape::kList, "Failed to read storage: stream did not contain valid UTF-8"},
      {"[] x", DocumentShape::kList, "Failed to parse storage: "},
      {nested(129), DocumentShape::kList, "Failed to parse storage: recursion limit exceeded"},
      {"{}", DocumentShape::kList, "Failed to parse storage: invalid type: object, expected a sequence"},
      {"[]", DocumentShape::kMap, "Failed to parse storage: invalid type: array, expected a map"},
      {R"({"follow_symlinks": true, "follow_symlinks": false})", DocumentShape::kScanSettings,
       "Failed to parse storage: duplicate key `follow_symlinks`"},
      {R"({"excluded_expressions": null})", DocumentShape::kScanSettings,
       "Failed to parse storage: invalid type: null, expected a sequence"},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    fs::remove(document("doc"), ignored);
    if (c.document) write_document("doc", *c.document);
    auto loaded = load_document("doc", c.shape);
    ASSERT_FALSE(loaded) << c.message_start;
    // Compares the start only, so the row for "[] x" fixes the prefix and leaves the parser's
    // detail open.
    EXPECT_EQ(loaded.error().substr(0, c.message_start.size()), c.message_start) << loaded.error();
  }
}

// A named pipe in a document's place would hold every load for ever, and a
// huge document would be parsed into a tree several times its size: both are
// unreadable, so their loaders fall back to their defaults at once.
TEST_F(StoreFile, DocumentsThatCannotBeReadInBoundedTimeAndMemory) {
  // Serves to create the store folder, which mkfifo needs. The file goes again at once because
  // mkfifo fails on an existing path.
  write_document("local_projects", "[]");
  fs::remove(document("local_projects"));
  ASSERT_EQ(mkfifo(document("local_projects").c_str(), 0600), 0);
  write_document("home_hq_cache", "{\"k\": 1}");
  // 64u << 20 is 67,108,864 bytes, and one byte more is the smallest size above the limit. The
  // message expected below names the size, not the zero bytes that resize_file appends.
  fs::resize_file(document("home_hq_cache"), (64u << 20) + 1);  // sparse

  // Loading on a second thread lets the test give up after ten seconds instead of hanging with the
  // load.
  auto projects = std::async(std::launch::async, [] { return load_document("local_projects", DocumentShape::kList); });
  if (projects.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    // The future from std::async waits for its thread when destroyed, so leaving the test with the
    // load still blocked would hang. Opening the write end releases the reader, and closing it
    // gives the reader end of file. With O_NONBLOCK the open fails rather than waits when there is
    // no reader.
    const int writer = open(document("local_projects").c_str(), O_WRONLY | O_NONBLOCK);  // let the open return
    if (writer >= 0) close(writer);
    FAIL() << "loading a named pipe blocked";
  }
  EXPECT_EQ(projects.get().error(), "Failed to read storage: not a regular file");
  EXPECT_EQ(load_document("home_hq_cache", DocumentShape::kMap).error(), "Failed to read storage: larger than 64 MiB");
  EXPECT_EQ(outcome(call("load_projects")), "[]");
  EXPECT_EQ(outcome(call("load_home_hq_cache", R"({"cacheKey": "k"})")), "null");
}

TEST_F(StoreFile, ReadsCreateTheStoreFolderButNoDocument) {
  // The fixture sets the path without creating it, so the loads below are what makes the folder.
  ASSERT_FALSE(fs::exists(store_folder()));
  EXPECT_EQ(outcome(call("load_projects")), "[]");
  EXPECT_EQ(outcome(call("load_home_hq_cache", R"({"cacheKey": "k"})")), "null");
  EXPECT_TRUE(fs::is_directory(store_folder()));
  // Empty also means that a load leaves no lock file behind.
  EXPECT_TRUE(fs::is_empty(store_folder()));
}

TEST_F(StoreFile, SavesLeaveOnlyDocumentsAndLockFiles) {
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(call("upsert_project", R"({"project": {"id": ")" + std::to_string(i) + R"("}})"));
    ASSERT_TRUE(call("save_home_hq_cache", R"({"cacheKey": "k", "payload": [1]})"));
    ASSERT_TRUE(call("update_scan_settings", R"({"settings": {}})"));
  }
  // The whole set is compared, so one leftover temporary file would fail the test. Fifteen saves
  // leave one document and one lock file for each of the three keys.
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(store_folder())) {
    names.insert(entry.path().filename().string());
  }
  EXPECT_EQ(names,
            (std::set<std::string>{"local_projects.json", ".local_projects.json.lock", "home_hq_cache.json",
                                   ".home_hq_cache.json.lock", "scan_settings.json", ".scan_settings.json.lock"}));
  EXPECT_EQ(read_document("home_hq_cache"), "{\n  \"k\": [\n    1\n  ]\n}");
}

// XDG_CONFIG_HOME counts only as an absolute path. Unset, empty and relative values fall back to
// $HOME/.config.
TEST_F(StoreFile, ConfigDirectoryFollowsTheXdgRules) {
  const char* saved_home = std::getenv("HOME");
  // Copied because the setenv below may invalidate the pointer from getenv.
  const std::string home_before = saved_home ? saved_home : "";
  setenv("HOME", (root_ / "home").c_str(), 1);
  const struct {
    const char* xdg;  // nullptr: unset
    fs::path expected;
  } cases[] = {
      {"/somewhere/config", "/somewhere/config"},
      {nullptr, root_ / "home" / ".config"},
      {"", root_ / "home" / ".config"},
      {"relative/config", root_ / "home" / ".config"},
  };
  dispatcher_.reset();  // no worker thread may read the environment meanwhile
  for (const auto& c : cases) {
    if (c.xdg)
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      unsetenv("XDG_CONFIG_HOME");
    auto directory = config_directory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(*directory, c.expected) << (c.xdg ? c.xdg : "(unset)");
  }
  // The loop ends with a relative path in the variable, so an absolute one is set before the path
  // of a document is checked.
  setenv("XDG_CONFIG_HOME", (root_ / "home" / ".config").c_str(), 1);
  auto path = storage_path("local_projects");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, root_ / "home" / ".config" / "tallyra" / "local_projects.json");
  if (saved_home) setenv("HOME", home_before.c_str(), 1);
  // Starts a dispatcher again after the reset above and points the variable back at the fixture's
  // folder.
  set_config_home(config_home_);
}

// Root ignores permission bits, so the store is made unwritable by shape: a
// regular file where a folder must be, or a folder where a document must be.
TEST_F(StoreFile, UnwritableStoreAnswersTheStoreMessages) {
  // Each setup breaks the path at a different depth: above the configuration folder, at the store
  // folder, or at the documents. That is why the first fails while creating a folder and the
  // others while writing.
  enum class Setup { kConfigUnderAFile, kStoreFolderIsAFile, kDocumentsAreFolders };
  const struct {
    Setup setup;
    std::string save_message;
  } setups[] = {
      {Setup::kConfigUnderAFile, "Failed to create config directory: Not a directory"},
      {Setup::kStoreFolderIsAFile, "Failed to write storage: Not a directory"},
      {Setup::kDocumentsAreFolders, "Failed to write storage: Is a directory"},
  };
  const struct {
    const char* command;
    const char* args;
    // get_scan_settings counts as saving: when the document cannot be read it writes the defaults,
    // and here that write fails.
    bool saves;  // false: a load, which answers its default instead
    const char* loaded;
  } calls[] = {
      {"upsert_project", R"({"project": {"id": "a"}})", true, ""},
      {"delete_project", R"({"id": "a"})", true, ""},
      {"set_projects_order", R"({"projects": [{"id": "a"}]})", true, ""},
      {"save_home_hq_cache", R"({"cacheKey": "k", "payload": 1})", true, ""},
      {"update_scan_settings", R"({"settings": {}})", true, ""},
      {"get_scan_settings", "{}", true, ""},
      {"load_projects", "{}", false, "[]"},
      {"get_project", R"({"id": "a"})", false, "null"},
      {"load_home_hq_cache", R"({"cacheKey": "k"})", false, "null"},
  };
  for (const auto& setup : setups) {
    // case0, case1 and case2 keep the setups apart, so none has to be undone before the next.
    const fs::path base = root_ / ("case" + std::to_string(static_cast<int>(setup.setup)));
    fs::create_directories(base);
    fs::path config = base / "config";
    switch (setup.setup) {
      case Setup::kConfigUnderAFile:
        std::ofstream(base / "file") << "x";
        config = base / "file" / "config";
        break;
      case Setup::kStoreFolderIsAFile:
        fs::create_directories(config);
        std::ofstream(config / "tallyra") << "x";
        break;
      case Setup::kDocumentsAreFolders:
        for (const char* key : {"local_projects", "home_hq_cache", "scan_settings"}) {
          fs::create_directories(config / "tallyra" / (std::string(key) + ".json"));
        }
        break;
    }
    set_config_home(config);
    for (const auto& c : calls) {
      // A save's message depends on the setup, a load's answer on the command, so 3 setups and 9
      // calls give 27 checks from 12 rows.
      const std::string expected = c.saves ? "error: " + setup.save_message : c.loaded;
      EXPECT_EQ(outcome(call(c.command, c.args)), expected) << c.command << " " << setup.save_message;
    }
  }
}

}  // namespace
}  // namespace tallyra::testing
