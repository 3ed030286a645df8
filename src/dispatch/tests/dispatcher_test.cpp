/*
 * Runs a Dispatcher over a small table of stub commands and checks the text of each reply and the
 * thread it arrives on. The stubs read their arguments through string_arg, array_arg and
 * value_arg, so the error texts show which argument failed and why. The helper call() turns the
 * callback interface into a blocking one by waiting on a future. The last test turns to the real
 * command_table(): its names, their order, and one command dispatched through it.
 */
#include "dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <future>
#include <latch>
#include <string>
#include <thread>

#include "dispatch/command_table.h"

namespace tallyra {
namespace {

// Answers with path alone, which lets the cases show that an extra key such as x is accepted and
// not passed through.
Answer echo_path(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  return Json{{"path", *path}};
}

// Reads id, then projects, then payload, and returns at the first failure, so the order of these
// reads fixes which error a caller gets: for {"projects": 3} the missing id is reported, not the
// wrong type of projects.
Answer echo_many(const CallContext& call) {
  auto id = string_arg(call, "id");
  TALLYRA_RETURN_IF_ERROR(id);
  auto projects = array_arg(call, "projects");
  TALLYRA_RETURN_IF_ERROR(projects);
  auto payload = value_arg(call, "payload");
  TALLYRA_RETURN_IF_ERROR(payload);
  return Json{{"id", *id}, {"projects", *projects}, {"payload", *payload}};
}

Answer always_fails(const CallContext&) { return Error{"project.id required"}; }

// 0xC3 opens a two-byte UTF-8 sequence that is never completed. The Json value can hold it, but
// serialising it throws, and the case table expects that exception's text as an ordinary error
// reply.
Answer bad_text(const CallContext&) { return Json(std::string("\xC3")); }

// Two calls that each wait for the other prove they run at the same time.
std::latch both_running{2};
Answer rendezvous(const CallContext&) {
  // The count starts at 2 and a latch cannot be reset, so exactly two calls may pass here in one
  // process.
  both_running.arrive_and_wait();
  return Json(std::hash<std::thread::id>{}(std::this_thread::get_id()));
}

constexpr std::array kTestTable{
    CommandRow{"echo_path", echo_path}, CommandRow{"echo_many", echo_many},   CommandRow{"always_fails", always_fails},
    CommandRow{"bad_text", bad_text},   CommandRow{"rendezvous", rendezvous},
};

Result<std::string> call(Dispatcher& dispatcher, const std::string& name, Json args) {
  std::promise<Result<std::string>> answer;
  auto future = answer.get_future();
  // The reply captures a local by reference; future.get() below keeps this frame in place until
  // the answer has been set.
  dispatcher.dispatch(name, std::move(args),
                      [&answer](Result<std::string> reply) { answer.set_value(std::move(reply)); });
  return future.get();
}

TEST(Dispatcher, AnswersAndErrors) {
  Dispatcher dispatcher(kTestTable);
  const struct {
    const char* name;
    const char* args;
    bool ok;
    // The reply text when ok is true, otherwise the error text.
    const char* answer;
  } cases[] = {
      {"echo_path", R"({"path": "/tmp"})", true, R"({"path":"/tmp"})"},
      {"echo_path", R"({"path": "/tmp", "x": 1})", true, R"({"path":"/tmp"})"},
      {"echo_path", "{}", false,
       "invalid args `path` for command `echo_path`: command echo_path missing required key path"},
      {"echo_path", R"({"path": 5})", false,
       "invalid args `path` for command `echo_path`: invalid type: number `5`, expected a string"},
      {"echo_path", R"({"path": null})", false,
       "invalid args `path` for command `echo_path`: invalid type: null, expected a string"},
      {"echo_many", R"({"id": "a", "projects": {}, "payload": 1})", false,
       "invalid args `projects` for command `echo_many`: invalid type: object, expected a sequence"},
      // The first failing argument in declaration order decides.
      {"echo_many", R"({"projects": 3})", false,
       "invalid args `id` for command `echo_many`: command echo_many missing required key id"},
      {"echo_many", R"({"payload": {"z": 1, "a": [2]}, "projects": [{"b": 1, "a": 2}], "id": "x"})", true,
       R"({"id":"x","projects":[{"b":1,"a":2}],"payload":{"z":1,"a":[2]}})"},
      {"always_fails", "{}", false, "project.id required"},
      {"Echo_Path", "{}", false, "command Echo_Path not found"},
      {"bad_text", "{}", false, "[json.exception.type_error.316] incomplete UTF-8 string; last byte: 0xC3"},
  };
  for (const auto& c : cases) {
    auto answer = call(dispatcher, c.name, Json::parse(c.args));
    // Stops here on a mismatch, because the next line reads either the value or the error
    // according to c.ok.
    ASSERT_EQ(answer.ok(), c.ok) << c.name << " " << c.args;
    EXPECT_EQ(c.ok ? *answer : answer.error(), c.answer) << c.name << " " << c.args;
  }
}

TEST(Dispatcher, UnknownNameIsAnsweredOnTheCallingThread) {
  Dispatcher dispatcher(kTestTable);
  const auto caller = std::this_thread::get_id();
  std::thread::id replied_on;
  dispatcher.dispatch("nope", Json::object(),
                      [&](const Result<std::string>&) { replied_on = std::this_thread::get_id(); });
  // No wait comes before this read, so it holds only if dispatch() replies to an unknown name
  // before it returns.
  EXPECT_EQ(replied_on, caller);
}

TEST(Dispatcher, BodiesRunOnWorkersAndConcurrently) {
  Dispatcher dispatcher(kTestTable);
  std::promise<Result<std::string>> first, second;
  auto a = first.get_future(), b = second.get_future();
  dispatcher.dispatch("rendezvous", Json::object(), [&](Result<std::string> r) { first.set_value(std::move(r)); });
  dispatcher.dispatch("rendezvous", Json::object(), [&](Result<std::string> r) { second.set_value(std::move(r)); });
  // With a single worker the first body would block in the latch and these gets would hang, not
  // fail.
  auto ra = a.get(), rb = b.get();
  ASSERT_TRUE(ra.ok() && rb.ok());
  EXPECT_NE(*ra, *rb) << "both calls ran on one thread";
  // Replies are JSON text, so the thread's hash is compared in its decimal form.
  EXPECT_NE(*ra, std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())));
}

TEST(CommandTable, TheSeventeenCommandsInOrder) {
  const std::vector<std::string_view> expected{
      "scan_directory",       "get_loc_evolution",     "get_loc_diff",
      "get_commit_activity",  "get_contributor_count", "get_contributors_dashboard_data",
      "get_all_languages",    "load_projects",         "get_project",
      "upsert_project",       "delete_project",        "set_projects_order",
      "auto_scan_projects",   "load_home_hq_cache",    "save_home_hq_cache",
      "update_scan_settings", "get_scan_settings"};
  std::vector<std::string_view> names;
  for (const auto& row : command_table()) names.push_back(row.name);
  // Comparing whole vectors makes a missing, extra or moved row fail alike.
  EXPECT_EQ(names, expected);
  auto table = command_table();
  Dispatcher dispatcher(table);
  auto answer = call(dispatcher, "get_all_languages", Json::object());
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(Json::parse(*answer).size(), 53u);
}

}  // namespace
}  // namespace tallyra
