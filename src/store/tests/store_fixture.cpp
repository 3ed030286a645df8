/*
 * Gives each test its own temporary store and turns the dispatcher's callbacks into blocking
 * calls. SetUp makes the folder, and set_config_home then points the environment at it and builds
 * the dispatcher, which call needs. TearDown drops the dispatcher first, so no worker is still
 * using the folder when it is deleted.
 */
#include "store/tests/store_fixture.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>

#include "dispatch/command_table.h"

namespace tallyra::testing {

namespace fs = std::filesystem;

void StoreTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "tallyra-store-XXXXXX").string();
  // mkdtemp replaces the six X characters inside `pattern` itself, so the string holds the real
  // path afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  set_config_home(root_ / "config");
}

void StoreTest::TearDown() {
  dispatcher_.reset();
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void StoreTest::set_config_home(const fs::path& path) {
  dispatcher_.reset();  // joins the workers before the environment changes
  config_home_ = path;
  setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  dispatcher_ = std::make_unique<Dispatcher>(command_table(), 8);
}

Result<std::string> StoreTest::call(const std::string& name, const std::string& args_json) {
  std::promise<Result<std::string>> answer;
  auto future = answer.get_future();
  // The callback holds a reference to the local promise. That works because future.get() below
  // does not return before the answer is set; a command that never replied would block the test
  // here.
  dispatcher_->dispatch(name, Json::parse(args_json),
                        [&answer](Result<std::string> reply) { answer.set_value(std::move(reply)); });
  return future.get();
}

void StoreTest::write_document(const std::string& key, const std::string& text) const {
  fs::create_directories(store_folder());
  std::ofstream(document(key), std::ios::binary) << text;
}

std::string StoreTest::read_document(const std::string& key) const {
  std::ifstream in(document(key), std::ios::binary);
  if (!in) return "<missing>";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string outcome(const Result<std::string>& answer) { return answer ? *answer : "error: " + answer.error(); }

}  // namespace tallyra::testing
