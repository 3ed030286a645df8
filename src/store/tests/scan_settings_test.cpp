// The scan settings: reading rules, defaults written on first use, and the
// two commands.
#include "store/scan_settings.h"

#include <gtest/gtest.h>

#include <optional>

#include "store/store.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

// The 27 default expressions as compact JSON. The adjacent literals join without a space or line
// break, and both order and spelling count, because the tests compare whole texts with what dump
// gives.
constexpr const char* kDefaultList =
    R"(["node_modules",".git",".svn",".hg","dist","build","out","target",".next",".vite",".expo",)"
    R"(".vscode",".github",".nuxt",".turbo","coverage","__pycache__",".pytest_cache",".venv","var",)"
    R"("venv","vendor","bin","obj","CMakeFiles","*lock.*","*lib*"])";

// Builds the compact form of a settings record, list first and flag second, as
// scan_settings_to_json gives it: settings_json("[]", true) is
// {"excluded_expressions":[],"follow_symlinks":true}.
std::string settings_json(const std::string& list, bool follow) {
  return R"({"excluded_expressions":)" + list + R"(,"follow_symlinks":)" + (follow ? "true" : "false") + "}";
}

// A record may come as an object or as an array read by position, list first, then flag. An absent
// member takes its default, but a null is an error and does not count as absent. In [true] the
// flag lands in the place of the list, hence the message about a sequence.
TEST(ScanSettingsJson, ReadingRules) {
  const struct {
    const char* json;
    std::string read;  // compact settings, or "error: " + message
  } cases[] = {
      {"{}", settings_json(kDefaultList, false)},
      {R"({"follow_symlinks": true})", settings_json(kDefaultList, true)},
      {R"({"excluded_expressions": []})", settings_json("[]", false)},
      {R"({"other": 1, "excluded_expressions": [" dist ", "", "dist"]})",
       settings_json(R"([" dist ","","dist"])", false)},
      {"[]", settings_json(kDefaultList, false)},
      {R"([["a"]])", settings_json(R"(["a"])", false)},
      {R"([["a"], true])", settings_json(R"(["a"])", true)},
      {R"([["a"], true, 1])", "error: invalid length 3, expected struct ScanSettings with 2 elements"},
      {R"({"excluded_expressions": null})", "error: invalid type: null, expected a sequence"},
      {R"({"follow_symlinks": null})", "error: invalid type: null, expected a boolean"},
      {R"({"follow_symlinks": "yes"})", "error: invalid type: string `\"yes\"`, expected a boolean"},
      {R"({"excluded_expressions": ["a", 1]})", "error: invalid type: number `1`, expected a string"},
      {R"({"excluded_expressions": "a"})", "error: invalid type: string `\"a\"`, expected a sequence"},
      {R"([true])", "error: invalid type: boolean `true`, expected a sequence"},
      {"7", "error: invalid type: number `7`, expected struct ScanSettings"},
  };
  for (const auto& c : cases) {
    // Rows here must be valid JSON, since this checks the step from parsed value to settings;
    // broken text is covered by the stored documents below.
    auto read = scan_settings_from_json(Json::parse(c.json));
    EXPECT_EQ(read ? scan_settings_to_json(*read).dump() : "error: " + read.error(), c.read) << c.json;
  }
  EXPECT_EQ(default_scan_settings().excluded_expressions.size(), 27u);
}

class ScanSettingsStore : public StoreTest {};

// A document that reads as settings is left byte for byte as it was, even when members are missing
// from it. Otherwise the command answers the defaults and writes them: nothing of
// {"follow_symlinks": 1} is kept, and a repeated key is refused even if it is the unknown x.
TEST_F(ScanSettingsStore, GetScanSettingsOnStoredDocuments) {
  const std::string defaults = settings_json(kDefaultList, false);
  // Built from the same text as the expected answer, so the two differ in layout alone: the file
  // is indented, the answer compact.
  const std::string defaults_document = *to_pretty_json(Json::parse(defaults));
  const struct {
    std::optional<std::string> stored;
    std::string answer;
    bool rewritten_with_defaults;
  } cases[] = {
      {std::nullopt, defaults, true},
      {R"({"follow_symlinks": true})", settings_json(kDefaultList, true), false},
      {R"({"excluded_expressions": []})", settings_json("[]", false), false},
      {R"([["x"], true])", settings_json(R"(["x"])", true), false},
      {R"({"excluded_expressions": null})", defaults, true},
      {R"({"follow_symlinks": 1})", defaults, true},
      {R"({"follow_symlinks": true, "follow_symlinks": true})", defaults, true},
      {R"({"excluded_expressions": [], "x": 1, "x": 2})", defaults, true},
      {"{\"follow_symlinks\": true", defaults, true},
      {"", defaults, true},
      {"\xEF\xBB\xBF{}", defaults, true},
  };
  for (const auto& c : cases) {
    std::error_code ignored;
    std::filesystem::remove(document("scan_settings"), ignored);
    if (c.stored) write_document("scan_settings", *c.stored);
    EXPECT_EQ(outcome(call("get_scan_settings")), c.answer) << c.stored.value_or("(none)");
    // *c.stored is evaluated only when the flag is false, so a row with nullopt must set
    // rewritten_with_defaults to true.
    EXPECT_EQ(read_document("scan_settings"), c.rewritten_with_defaults ? defaults_document : *c.stored)
        << c.stored.value_or("(none)");
  }
}

// An update does not merge: {} puts the defaults in place of the old list and flag. The positional
// form [["é"]] is stored as an object, and the list is written first whatever order the members
// came in.
TEST_F(ScanSettingsStore, UpdateReplacesTheWholeRecord) {
  const struct {
    const char* settings;
    std::string stored;
  } cases[] = {
      {R"({"excluded_expressions": [" dist ", "", "dist"], "follow_symlinks": false})",
       "{\n  \"excluded_expressions\": [\n    \" dist \",\n    \"\",\n    \"dist\"\n  ],\n"
       "  \"follow_symlinks\": false\n}"},
      {"{}", *to_pretty_json(Json::parse(settings_json(kDefaultList, false)))},
      {R"({"follow_symlinks": true, "excluded_expressions": []})",
       "{\n  \"excluded_expressions\": [],\n  \"follow_symlinks\": true\n}"},
      {R"([["é"]])", "{\n  \"excluded_expressions\": [\n    \"é\"\n  ],\n  \"follow_symlinks\": false\n}"},
  };
  for (const auto& c : cases) {
    // "old" appears in none of the expected texts, so anything carried over from the earlier list
    // would show.
    write_document("scan_settings", R"({"excluded_expressions": ["old"], "follow_symlinks": true})");
    EXPECT_EQ(outcome(call("update_scan_settings", std::string(R"({"settings": )") + c.settings + "}")), "null");
    EXPECT_EQ(read_document("scan_settings"), c.stored) << c.settings;
    EXPECT_EQ(outcome(call("get_scan_settings")), Json::parse(c.stored).dump());
  }
}

TEST_F(ScanSettingsStore, RefusedArgumentsLeaveTheDocumentUntouched) {
  // Lacks follow_symlinks and is not indented, so a rewrite in the stored form would change the
  // bytes even if the settings stayed the same.
  const std::string stored = R"({"excluded_expressions": ["keep"]})";
  const struct {
    const char* args;
    std::string answer;
  } cases[] = {
      {R"({"settings": {"follow_symlinks": "yes"}})",
       "error: invalid args `settings` for command `update_scan_settings`: invalid type: string `\"yes\"`, "
       "expected a boolean"},
      {R"({"settings": {"excluded_expressions": [1]}})",
       "error: invalid args `settings` for command `update_scan_settings`: invalid type: number `1`, "
       "expected a string"},
      {R"({"settings": [[], false, 0]})",
       "error: invalid args `settings` for command `update_scan_settings`: invalid length 3, expected "
       "struct ScanSettings with 2 elements"},
      {R"({"settings": null})",
       "error: invalid args `settings` for command `update_scan_settings`: invalid type: null, expected "
       "struct ScanSettings"},
      {R"({"setting": {}})",
       "error: invalid args `settings` for command `update_scan_settings`: command update_scan_settings "
       "missing required key settings"},
  };
  // Written once, outside the loop: each refused call has to leave it as it was for the next row.
  write_document("scan_settings", stored);
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(call("update_scan_settings", c.args)), c.answer);
    EXPECT_EQ(read_document("scan_settings"), stored);
  }
}

}  // namespace
}  // namespace tallyra::testing
