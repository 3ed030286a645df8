// The project registry commands, run through the command table on a private
// store.
#include <gtest/gtest.h>

#include <optional>

#include "store/store.h"
#include "store/tests/scenario.h"
#include "store/tests/store_fixture.h"

namespace tallyra::testing {
namespace {

class ProjectRegistry : public StoreTest {};

// One row is a starting document, a sequence of calls and the list left behind. The steps build on
// each other, so their order is part of the row.
struct Scenario {
  const char* name;
  std::optional<std::string> stored;  // the document before the steps; nullopt: none
  std::vector<Step> steps;
  std::string list_after;  // what load_projects answers at the end
};

// Two selection rules meet in the duplicates row: for [a, b, a] an upsert of a changes the first
// match and leaves the third element, while a delete of a removes both and leaves [b]. An element
// without an id, such as the number 1, counts as having the empty id, which is why get_project
// with "" answers 1.
TEST_F(ProjectRegistry, Scenarios) {
  const Scenario scenarios[] = {
      {"new projects go first",
       std::nullopt,
       {{"upsert_project", R"({"project": {"id": "a", "name": "A"}})", "null"},
        {"load_projects", "{}", R"([{"id":"a","name":"A"}])"},
        {"upsert_project", R"({"project": {"id": "b"}})", "null"}},
       R"([{"id":"b"},{"id":"a","name":"A"}])"},
      {"an upsert replaces the whole value in place",
       R"([{"id": "x"}, {"id": "a", "name": "A"}, {"id": "y"}])",
       {{"upsert_project", R"({"project": {"id": "a", "path": "p"}})", "null"},
        {"get_project", R"({"id": "a"})", R"({"id":"a","path":"p"})"}},
       R"([{"id":"x"},{"id":"a","path":"p"},{"id":"y"}])"},
      {"projects without a usable id are refused",
       R"([{"id": "a"}])",
       {{"upsert_project", R"({"project": {"name": "x"}})", "error: project.id required"},
        {"upsert_project", R"({"project": {"id": ""}})", "error: project.id required"},
        {"upsert_project", R"({"project": {"id": 7}})", "error: project.id required"},
        {"upsert_project", R"({"project": "abc"})", "error: project.id required"},
        {"upsert_project", R"({"project": null})", "error: project.id required"}},
       R"([{"id":"a"}])"},
      {"duplicates: upsert replaces the first, delete removes all",
       R"([{"id": "a"}, {"id": "b"}, {"id": "a", "n": 1}])",
       {{"upsert_project", R"({"project": {"id": "a", "n": 2}})", "null"},
        {"load_projects", "{}", R"([{"id":"a","n":2},{"id":"b"},{"id":"a","n":1}])"},
        {"delete_project", R"({"id": "a"})", "null"}},
       R"([{"id":"b"}])"},
      {"ids are compared byte for byte",
       R"([{"id": "/p/A"}, {"id": "/p/a/"}])",
       {{"get_project", R"({"id": "/p/a"})", "null"},
        {"delete_project", R"({"id": "/P/A"})", "null"},
        {"delete_project", R"({"id": " /p/A"})", "null"}},
       R"([{"id":"/p/A"},{"id":"/p/a/"}])"},
      {"set_projects_order stores the array exactly",
       R"([{"id": "a"}, {"id": "b"}])",
       {{"set_projects_order", R"({"projects": [{"id": "c"}, {"id": "a", "x": 1}, {"id": "c"}]})", "null"}},
       R"([{"id":"c"},{"id":"a","x":1},{"id":"c"}])"},
      {"set_projects_order with [] empties the list",
       R"([{"id": "a"}])",
       {{"set_projects_order", R"({"projects": []})", "null"}},
       "[]"},
      {"set_projects_order refuses an element without id and saves nothing",
       R"([{"id": "a"}, {"id": "b"}])",
       {{"set_projects_order", R"({"projects": [{"id": "b"}, {"name": "n"}]})", "error: project.id required"},
        {"set_projects_order", R"({"projects": [{"id": "b"}, 5]})", "error: project.id required"}},
       R"([{"id":"a"},{"id":"b"}])"},
      {"foreign elements are kept and matched by the empty id",
       R"([1, "x", {"id": "a"}])",
       {{"load_projects", "{}", R"([1,"x",{"id":"a"}])"},
        {"get_project", R"({"id": ""})", "1"},
        {"delete_project", R"({"id": "zz"})", "null"}},
       R"([1,"x",{"id":"a"}])"},
      {"member order and unknown members survive",
       std::nullopt,
       {{"upsert_project", R"({"project": {"path": "p", "id": "a", "extra": {"z": 1, "b": [2]}}})", "null"},
        {"get_project", R"({"id": "a"})", R"({"path":"p","id":"a","extra":{"z":1,"b":[2]}})"}},
       R"([{"path":"p","id":"a","extra":{"z":1,"b":[2]}}])"},
      {"an unreadable list counts as empty and is overwritten",
       R"({"id": "a"})",
       {{"load_projects", "{}", "[]"},
        {"get_project", R"({"id": "a"})", "null"},
        {"upsert_project", R"({"project": {"id": "b"}})", "null"}},
       R"([{"id":"b"}])"},
      {"delete on an unreadable list writes an empty one", "[1,", {{"delete_project", R"({"id": "a"})", "null"}}, "[]"},
      {"argument errors change nothing",
       R"([{"id": "5"}])",
       {{"delete_project", R"({"id": 5})",
         "error: invalid args `id` for command `delete_project`: invalid type: number `5`, expected a string"},
        {"upsert_project", "{}",
         "error: invalid args `project` for command `upsert_project`: command upsert_project missing "
         "required key project"},
        {"set_projects_order", R"({"projects": {"id": "a"}})",
         "error: invalid args `projects` for command `set_projects_order`: invalid type: object, expected "
         "a sequence"},
        {"get_project", "{}",
         "error: invalid args `id` for command `get_project`: command get_project missing required key id"}},
       R"([{"id":"5"}])"},
  };
  for (const auto& s : scenarios) {
    SCOPED_TRACE(s.name);
    std::error_code ignored;
    // Clears the list of the scenario before. Otherwise the row on member order, which has no
    // stored document, would upsert into [1, "x", a] and end with three elements instead of one.
    std::filesystem::remove(document("local_projects"), ignored);
    // Written straight to the file, past the commands, which lets a row begin with foreign
    // elements or with text that is not valid JSON.
    if (s.stored) write_document("local_projects", *s.stored);
    for (const auto& step : s.steps) {
      // Loads and saves are both judged by their answer: a successful save answers null, a refusal
      // starts with "error: ".
      EXPECT_EQ(outcome(call(step.command, step.args)), step.answer) << step.command << " " << step.args;
    }
    // Checked through load_projects rather than by reading the file, so the expected text is
    // compact. After a refused step this also shows that nothing was saved: the order [b, 5] is
    // refused as a whole, and the list is still [a, b], not [b].
    EXPECT_EQ(outcome(call("load_projects")), s.list_after);
  }
}

// Looks at the bytes of the file itself, which the scenarios above do not compare.
TEST_F(ProjectRegistry, SavedListIsPrettyPrinted) {
  // Both saves use ASSERT because the text below is the result of the two together.
  ASSERT_TRUE(call("upsert_project", R"({"project": {"id": "a", "name": "Ä"}})"));
  ASSERT_TRUE(call("upsert_project", R"({"project": {"id": "b", "tags": []}})"));
  // The second project stands first, since new ones go to the front. Member order is kept, an
  // empty array stays on one line, Ä is stored as UTF-8 and not as an escape, and no line break
  // follows the last bracket.
  EXPECT_EQ(read_document("local_projects"),
            "[\n  {\n    \"id\": \"b\",\n    \"tags\": []\n  },\n  {\n    \"id\": \"a\",\n"
            "    \"name\": \"Ä\"\n  }\n]");
}

}  // namespace
}  // namespace tallyra::testing
