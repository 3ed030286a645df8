/*
 * Pins down the contract of the JSON parser and the compact serialiser: key order survives,
 * nesting is bounded, and bad input of either kind comes back as an error value instead of an
 * exception or a crash.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <string>

namespace tallyra {
namespace {

std::string nested_arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ParseJson, KeepsObjectKeyOrder) {
  auto parsed = parse_json(R"({"zeta": 1, "alpha": {"b": 2, "a": 3}, "mid": []})");
  ASSERT_TRUE(parsed.ok()) << parsed.error();
  EXPECT_EQ(parsed->dump(), R"({"zeta":1,"alpha":{"b":2,"a":3},"mid":[]})");
}

TEST(ParseJson, NestingLimitIs128Levels) {
  EXPECT_TRUE(parse_json(nested_arrays(128)).ok());
  EXPECT_FALSE(parse_json(nested_arrays(129)).ok());
  // Brackets inside strings do not count.
  EXPECT_TRUE(parse_json("\"" + std::string(1000, '[') + "\"").ok());
}

TEST(ParseJson, VeryDeepDocumentIsAnErrorNotACrash) {
  std::string deep;
  // Each round opens an object and an array, so the text is 200,000 levels deep, enough to exhaust
  // the stack of a parser that recurses without a limit.
  for (int i = 0; i < 100000; ++i) deep += "{\"a\":[";
  deep += "1";
  for (int i = 0; i < 100000; ++i) deep += "]}";
  auto parsed = parse_json(deep);
  ASSERT_FALSE(parsed.ok());
  EXPECT_NE(parsed.error().find("128"), std::string::npos);
}

TEST(ParseJson, RejectsMalformedText) {
  // Among these are a trailing comma, a leading UTF-8 byte order mark and single-quoted keys,
  // which lenient parsers let through.
  for (const char* text : {"", "{", "{} x", "[1,]", "\xEF\xBB\xBF{}", "{'a':1}", "nul"}) {
    EXPECT_FALSE(parse_json(text).ok()) << text;
  }
  for (const char* text : {" {} ", "\n[1, 2]\t", "null", "\"x\"", "-0.5e3"}) {
    EXPECT_TRUE(parse_json(text).ok()) << text;
  }
}

TEST(CompactJson, DoublesUseShortestRoundTripForm) {
  // A third needs 16 digits to read back as the same double, and 100.0 keeps its fraction so that
  // it does not turn into an integer.
  const struct {
    double value;
    const char* text;
  } cases[] = {{0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"}, {2.5, "2.5"}, {1e21, "1e+21"}, {100.0, "100.0"}};
  for (const auto& c : cases) {
    auto text = to_compact_json(Json(c.value));
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, c.text);
  }
}

TEST(CompactJson, InvalidUtf8IsAnErrorValue) {
  auto text = to_compact_json(Json(std::string("a\xFF")));
  ASSERT_FALSE(text.ok());
  EXPECT_NE(text.error().find("UTF-8"), std::string::npos);
}

}  // namespace
}  // namespace tallyra
