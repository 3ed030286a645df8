/*
 * Checks the streaming writer against the ordinary serialiser, which serves as the reference for
 * both output and error messages. A recursive helper replays a parsed document as writer calls,
 * and the tests compare the finished text byte for byte. Member names go through the writer as
 * plain text and as prepared keys, since both routes must give the same result.
 */
#include "base/json_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "base/json.h"

namespace tallyra {
namespace {

// How the document's member names reach the writer.
enum class Keys { kText, kPrepared };

// Drives the writer through a document (integers, strings, arrays, objects).
void write_document(JsonWriter& writer, const Json& value, Keys keys = Keys::kText) {
  // The begin and end calls must pair up around the recursion, and each member's key must be
  // written just before its value.
  if (value.is_array()) {
    writer.begin_array();
    for (const Json& element : value) write_document(writer, element, keys);
    writer.end_array();
  } else if (value.is_object()) {
    writer.begin_object();
    for (const auto& [name, member] : value.items()) {
      if (keys == Keys::kPrepared)
        writer.key(JsonKey(name));
      else
        writer.key(name);
      write_document(writer, member, keys);
    }
    writer.end_object();
  } else if (value.is_number_unsigned()) {
    // This case comes before the signed one because is_number_integer() also holds for unsigned
    // values; the largest uint64, 18446744073709551615, would not fit an int64.
    writer.value(value.get<std::uint64_t>());
  } else if (value.is_number_integer()) {
    writer.value(value.get<std::int64_t>());
  } else {
    // Whatever is left is taken to be a string: get_ref throws on a bool, a null or a
    // floating-point number, so the documents must not contain them.
    writer.value(value.get_ref<const std::string&>());
  }
}

TEST(JsonWriter, WritesWhatTheSerialiserWrites) {
  // The cases gather the edges: empty and nested containers, where commas are easily misplaced,
  // both ends of the integer ranges, control characters and multi-byte text. The string with an
  // embedded NUL passes its length, 3 + 1 + 6 = 10, because a plain literal would end at the NUL.
  const Json cases[] = {
      Json::array(),
      Json::object(),
      Json::array({Json::array(), Json::object(), Json::array({Json::array()})}),
      Json{{"b", 1}, {"a", Json::array({1, 2, 3})}, {"c", Json::object()}},
      Json::array({std::numeric_limits<std::int64_t>::min(), std::int64_t{-1}, std::int64_t{0},
                   std::numeric_limits<std::uint64_t>::max(), std::uint64_t{10}}),
      Json::array({"", "plain text", "C++", "say \"hi\"", "back\\slash", "tab\tnew\nline\r", "\b\f",
                   std::string("nul\0inside", 10), "\x01\x1f\x7f", "Zoë Ñúñez", "李小龙", "🙂"}),
      Json{{"quote\"key", Json{{"é", Json::array({Json::object(), 7})}}}},
      Json::array({Json{{"commit_oid", "0123abcd"}, {"timestamp", 1700000000}, {"loc_by_language", Json{{"Go", 3}}}},
                   Json{{"commit_oid", "4567ef01"}, {"timestamp", -5}, {"loc_by_language", Json::object()}}}),
  };
  for (const Keys keys : {Keys::kText, Keys::kPrepared}) {
    for (const Json& document : cases) {
      JsonWriter writer;
      write_document(writer, document, keys);
      auto written = std::move(writer).finish();
      ASSERT_TRUE(written.ok()) << written.error();
      EXPECT_EQ(*written, *to_compact_json(document));
      // Parsing the text again also catches a mistake that the writer and the serialiser might
      // share.
      EXPECT_EQ(parse_json(*written).value(), document);
    }
  }
}

// A prepared key is written again and again, in any object of the text.
TEST(JsonWriter, APreparedKeyServesEveryRow) {
  const JsonKey go("Go");
  const JsonKey quoted("say \"hi\"");
  JsonWriter writer;
  writer.begin_array();
  for (std::uint64_t row = 0; row < 3; ++row) {
    writer.begin_object();
    writer.key(go);
    writer.value(row);
    writer.key(quoted);
    writer.begin_array();
    writer.end_array();
    writer.end_object();
  }
  writer.end_array();
  auto written = std::move(writer).finish();
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_EQ(*written, R"([{"Go":0,"say \"hi\"":[]},{"Go":1,"say \"hi\"":[]},{"Go":2,"say \"hi\"":[]}])");
}

TEST(JsonWriter, AStringThatIsNotUtf8FailsAsTheSerialiserFails) {
  // A byte that UTF-8 never uses, a two-byte sequence cut short, and an encoded surrogate
  // (U+D800).
  for (const char* text : {"\xff", "ab\xc3", "\xed\xa0\x80"}) {
    JsonWriter writer;
    writer.begin_array();
    // The valid string goes first, so the failure arises in the middle of a document; the calls
    // after it must still be accepted, as the error is only read from finish().
    writer.value(std::string_view("fine"));
    writer.value(std::string_view(text));
    writer.end_array();
    auto written = std::move(writer).finish();
    ASSERT_FALSE(written.ok()) << text;
    EXPECT_EQ(written.error(), to_compact_json(Json(std::string(text))).error());

    // As a key, prepared or not, it fails the same way, however often it is used.
    for (const Keys keys : {Keys::kText, Keys::kPrepared}) {
      const JsonKey prepared(text);
      JsonWriter keyed;
      keyed.begin_object();
      // Two rounds with the same key show that a second use neither hides nor changes the error.
      for (int row = 0; row < 2; ++row) {
        if (keys == Keys::kPrepared)
          keyed.key(prepared);
        else
          keyed.key(std::string_view(text));
        keyed.value(std::uint64_t{1});
      }
      keyed.end_object();
      auto failed = std::move(keyed).finish();
      ASSERT_FALSE(failed.ok()) << text;
      EXPECT_EQ(failed.error(), to_compact_json(Json(std::string(text))).error());
    }
  }
}

}  // namespace
}  // namespace tallyra
