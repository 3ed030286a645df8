/*
 * Builds compact JSON by appending to one string, with a flag per open container to decide where
 * commas go. Each key, value and opening bracket first passes through separate(), so callers give
 * only the structure, in document order. A string that cannot be serialised does not stop the
 * writing: the first failure is kept and finish() returns it instead of the text.
 */
#include "base/json_writer.h"

#include <array>
#include <charconv>
#include <utility>

#include "base/json.h"

namespace tallyra {

void JsonWriter::separate() {
  // In {"a":1,"b":2} key "a" clears the object's first flag, the value 1 uses up after_key_ and
  // gets no comma, and key "b" finds the flag cleared and writes one.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (first_.empty()) return;
  if (!first_.back()) out_.push_back(',');
  first_.back() = false;
}

void JsonWriter::open(char bracket) {
  separate();
  out_.push_back(bracket);
  first_.push_back(true);
}

void JsonWriter::close(char bracket) {
  out_.push_back(bracket);
  first_.pop_back();
}

void JsonWriter::key(std::string_view name) {
  separate();
  append_string(name);
  out_.push_back(':');
  after_key_ = true;
}

void JsonWriter::key(const JsonKey& name) {
  separate();
  out_.append(name.text_);
  if (name.failure_ && !failure_) failure_ = name.failure_;
  after_key_ = true;
}

void JsonWriter::value(std::int64_t number) {
  separate();
  // The longest 64-bit integers take 20 characters, sign included, so the conversion always fits.
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void JsonWriter::value(std::uint64_t number) {
  separate();
  char digits[24];
  out_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
}

void JsonWriter::value(std::string_view text) {
  separate();
  append_string(text);
}

namespace {

// The bytes a string may hold to be written as it is: printable ASCII but the
// quote and the backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte < 0x80; ++byte) plain[byte] = byte != '"' && byte != '\\';
  return plain;
}();

}  // namespace

void JsonWriter::append_string(std::string_view text) {
  bool plain = true;
  for (char c : text) plain = plain && kPlainBytes[static_cast<unsigned char>(c)];
  if (plain) {
    out_.push_back('"');
    out_.append(text);
    out_.push_back('"');
    return;
  }
  // Anything else is left to the serialiser: its escapes, its UTF-8 check.
  auto written = to_compact_json(Json(std::string(text)));
  if (written)
    out_.append(*written);
  else if (!failure_)
    failure_ = written.error();
}

JsonKey::JsonKey(std::string_view name) {
  // A fresh writer has no open container, so the name comes out quoted and escaped with no comma
  // before it.
  JsonWriter writer;
  writer.value(name);
  auto written = std::move(writer).finish();
  if (written) {
    text_ = std::move(*written);
    text_.push_back(':');
  } else {
    failure_ = written.error();
  }
}

Result<std::string> JsonWriter::finish() && {
  if (failure_) return Error{*failure_};
  return std::move(out_);
}

}  // namespace tallyra
