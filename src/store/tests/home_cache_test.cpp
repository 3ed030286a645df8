// The home dashboard cache commands and their key rules.
#include "store/home_cache.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/tests/scenario.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

// Calls is_blank_cache_key directly, so no store is involved. One character that is not white
// space makes a key usable: " k " is not blank although it begins and ends with a space, while the
// empty key is blank.
TEST(HomeCacheKey, BlankMeansUnicodeWhiteSpaceOnly) {
  const struct {
    std::string key;
    bool blank;
  } cases[] = {
      {"", true},
      {"   ", true},
      {" \t\n\r\v\f", true},
      {"\xC2\xA0\xE2\x80\x83\xE3\x80\x80\xC2\x85\xE2\x80\xA8", true},  // NBSP, em space, ideographic, NEL, LS
      {"k", false},
      {" k ", false},
      {"\xE2\x80\x8B", false},  // zero-width space is not white space
      {"\xC3\xA9", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_blank_cache_key(c.key), c.blank) << c.key;
}

class HomeCache : public StoreTest {};

struct HomeCacheScenario {
  const char* name;
  // Raw text for the document file, so a row can start from content the save command would not
  // produce, such as equal keys or a list. Without a value the scenario starts with no file.
  std::optional<std::string> stored;
  // Run in order against one store, so an answer can depend on the steps before it.
  std::vector<Step> steps;
};

// Saves and loads through the commands. In the replacing row k is saved as 1, k1 as "one", then k
// as [2]; loading k gives [2] and k1 still gives "one". A stored null and an absent key give the
// same answer, null.
TEST_F(HomeCache, Scenarios) {
  const HomeCacheScenario scenarios[] = {
      {"save then load",
       std::nullopt,
       {{"load_home_hq_cache", R"({"cacheKey": "k"})", "null"},
        {"save_home_hq_cache", R"({"cacheKey": "k", "payload": {"b": 1, "a": [2]}})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": "k"})", R"({"b":1,"a":[2]})"}}},
      {"keys are not trimmed",
       std::nullopt,
       {{"save_home_hq_cache", R"({"cacheKey": " k ", "payload": 1})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": "k"})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": " k "})", "1"},
        {"load_home_hq_cache", R"({"cacheKey": "K"})", "null"}}},
      {"blank keys",
       R"({"": 1, "   ": 2})",
       {{"save_home_hq_cache", R"({"cacheKey": "   ", "payload": 1})", "error: cache_key required"},
        {"save_home_hq_cache", R"({"cacheKey": "", "payload": 1})", "error: cache_key required"},
        {"load_home_hq_cache", R"({"cacheKey": ""})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": "   "})", "null"}}},
      {"a second save of a key replaces it, other keys stay",
       std::nullopt,
       {{"save_home_hq_cache", R"({"cacheKey": "k", "payload": 1})", "null"},
        {"save_home_hq_cache", R"({"cacheKey": "k1", "payload": "one"})", "null"},
        {"save_home_hq_cache", R"({"cacheKey": "k", "payload": [2]})", "null"},
        {"save_home_hq_cache", R"({"cacheKey": "k2", "payload": null})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": "k"})", "[2]"},
        {"load_home_hq_cache", R"({"cacheKey": "k1"})", R"("one")"},
        {"load_home_hq_cache", R"({"cacheKey": "k2"})", "null"}}},
      {"a document that is not an object loads as null and is replaced",
       "[1, 2]",
       {{"load_home_hq_cache", R"({"cacheKey": "0"})", "null"},
        {"save_home_hq_cache", R"({"cacheKey": "n", "payload": true})", "null"},
        {"load_home_hq_cache", R"({"cacheKey": "n"})", "true"}}},
      {"the later of two equal keys wins",
       R"({"k": 1, "k": 2})",
       {{"load_home_hq_cache", R"({"cacheKey": "k"})", "2"}}},
      {"argument errors",
       std::nullopt,
       {{"save_home_hq_cache", R"({"cache_key": "k", "payload": 1})",
         "error: invalid args `cacheKey` for command `save_home_hq_cache`: command save_home_hq_cache "
         "missing required key cacheKey"},
        {"save_home_hq_cache", R"({"cacheKey": "k"})",
         "error: invalid args `payload` for command `save_home_hq_cache`: command save_home_hq_cache "
         "missing required key payload"},
        {"load_home_hq_cache", R"({"cacheKey": 1})",
         "error: invalid args `cacheKey` for command `load_home_hq_cache`: invalid type: number `1`, "
         "expected a string"}}},
  };
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::error_code ignored;
    // The scenarios share one fixture and so one store folder. If the document stayed, the second
    // scenario would load "k" and get the payload of the first instead of null. The error_code
    // overload reports a failure in `ignored` rather than throwing.
    std::filesystem::remove(document("home_hq_cache"), ignored);
    if (s.stored) write_document("home_hq_cache", *s.stored);
    for (const auto& step : s.steps) {
      // EXPECT keeps the remaining steps running after a mismatch, and outcome turns a refusal
      // into "error: " plus its message, so answers and errors compare alike.
      EXPECT_EQ(outcome(call(step.command, step.args)), step.answer) << step.command << " " << step.args;
    }
  }
}

// The same load is made with no document and with one of the wrong shape. Both answer null and
// leave things as they were: no file in the first case, the list in the second.
TEST_F(HomeCache, LoadingNeverWrites) {
  EXPECT_EQ(outcome(call("load_home_hq_cache", R"({"cacheKey": "k"})")), "null");
  EXPECT_EQ(read_document("home_hq_cache"), "<missing>");
  write_document("home_hq_cache", "[1, 2]");
  EXPECT_EQ(outcome(call("load_home_hq_cache", R"({"cacheKey": "k"})")), "null");
  EXPECT_EQ(read_document("home_hq_cache"), "[1, 2]");
  // The save is what replaces the list. Its old elements are not carried over: the new object
  // holds n alone, indented by two spaces a level, with the empty array on one line.
  ASSERT_TRUE(call("save_home_hq_cache", R"({"cacheKey": "n", "payload": {"x": []}})"));
  EXPECT_EQ(read_document("home_hq_cache"), "{\n  \"n\": {\n    \"x\": []\n  }\n}");
}

}  // namespace
}  // namespace tallyra::testing
