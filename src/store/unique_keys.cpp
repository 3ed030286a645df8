/*
 * Runs a streaming parse over the text and stops at the first key that an object already holds,
 * without building a document. The tracker keeps a stack of key sets, and the parse ends as soon
 * as a callback returns false.
 */
#include "store/unique_keys.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"

namespace tallyra {
namespace {

// Keeps the keys seen in each open object; arrays push nothing.
class KeyTracker : public nlohmann::json_sax<Json> {
 public:
  std::optional<std::string> duplicate;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override {
    open_objects_.emplace_back();
    return true;
  }
  bool key(string_t& name) override {
    // The innermost object is at the back, so equal keys at different depths don't clash. In
    // {"a":{"a":1},"a":2} the inner "a" enters a second set, which is popped at its brace; the
    // last "a" then meets the first.
    if (open_objects_.back().insert(name).second) return true;
    duplicate = name;
    return false;
  }
  bool end_object() override {
    open_objects_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  std::vector<std::set<std::string>> open_objects_;
};

}  // namespace

Status check_unique_keys(std::string_view text) {
  KeyTracker tracker;
  // The SAX reader is iterative, so deep nesting cannot exhaust the stack.
  Json::sax_parse(text.begin(), text.end(), &tracker, nlohmann::detail::input_format_t::json,
                  /*strict=*/false);
  // Decided by the recorded key, not the parse result, since malformed text also ends the parse
  // early.
  if (tracker.duplicate) return Error{"duplicate key `" + *tracker.duplicate + "`"};
  return ok_status();
}

}  // namespace tallyra
