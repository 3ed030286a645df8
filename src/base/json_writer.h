#pragma once
// Writes compact JSON text straight into a string, for answers large enough
// that building a document tree first costs more than the figures do. The
// text is what `to_compact_json` writes for the same values: no spaces,
// integers in decimal, strings escaped as the serialiser escapes them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace tallyra {

// A member name as the writer writes it (quoted, escaped, followed by its
// colon), made once for a key that every row of an answer repeats.
class JsonKey {
 public:
  explicit JsonKey(std::string_view name);
  std::size_t size() const { return text_.size(); }

 private:
  friend class JsonWriter;
  std::string text_;
  std::optional<std::string> failure_;  // the serialiser's message for a name that is not UTF-8
};

class JsonWriter {
 public:
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  // Room for `bytes` of text, for a caller that knows the answer's size:
  // growing a string of megabytes copies it each time.
  void reserve(std::size_t bytes) { out_.reserve(bytes); }
  // The key of the next member of the object being written.
  void key(std::string_view name);
  void key(const JsonKey& name);
  void value(std::int64_t number);
  void value(std::uint64_t number);
  void value(std::string_view text);

  // The text, or the serialiser's message when a string was not valid UTF-8.
  Result<std::string> finish() &&;

 private:
  void separate();
  void open(char bracket);
  void close(char bracket);
  void append_string(std::string_view text);

  std::string out_;
  std::vector<bool> first_;  // per open container: nothing written in it yet
  bool after_key_ = false;
  std::optional<std::string> failure_;
};

}  // namespace tallyra
