#pragma once
// A private configuration directory per test, and calls through the real
// command table and dispatcher.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/json.h"
#include "dispatch/dispatcher.h"

namespace tallyra::testing {

// Points XDG_CONFIG_HOME at a fresh temporary folder before any worker thread
// starts (the environment must not change while threads read it).
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs one command to its answer: compact JSON text, or the error message.
  Result<std::string> call(const std::string& name, const std::string& args_json = "{}");

  // The store folder ($XDG_CONFIG_HOME/tallyra) and a document path in it.
  std::filesystem::path store_folder() const { return config_home_ / "tallyra"; }
  std::filesystem::path document(const std::string& key) const { return store_folder() / (key + ".json"); }

  // Writes `text` as the document of `key`, creating the store folder.
  void write_document(const std::string& key, const std::string& text) const;
  // The document's bytes, or "<missing>".
  std::string read_document(const std::string& key) const;

  // Replaces XDG_CONFIG_HOME; only between calls, while no command runs.
  void set_config_home(const std::filesystem::path& path);

  std::filesystem::path root_;         // removed at the end of the test
  std::filesystem::path config_home_;  // root_/config unless set otherwise
  std::unique_ptr<Dispatcher> dispatcher_;
};

// The answer of a call as one comparable string: the JSON text, or
// "error: " + the message.
std::string outcome(const Result<std::string>& answer);

}  // namespace tallyra::testing
