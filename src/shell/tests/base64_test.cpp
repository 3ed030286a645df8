/*
 * Checks base64 both ways against fixed pairs and over every byte value, and lists text the
 * decoder must refuse.
 */
#include "shell/base64.h"

#include <gtest/gtest.h>

namespace tallyra {
namespace {

TEST(Base64, RoundTripsEveryPaddingLength) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {std::string("\0\xff\xfe", 3), "AP/+"},
      {"subjects?_", "c3ViamVjdHM/Xw=="},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(base64_encode(c.bytes), c.text);
    auto decoded = base64_decode(c.text);
    ASSERT_TRUE(decoded) << c.text;
    EXPECT_EQ(*decoded, c.bytes);
  }
  // 256 bytes are 85 groups of three and one left over, so this text ends in "==".
  std::string all;
  for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
  EXPECT_EQ(*base64_decode(base64_encode(all)), all);
}

TEST(Base64, RejectsMalformedText) {
  // Wrong lengths, padding that is misplaced or followed by more text, and characters outside the
  // alphabet.
  for (const char* text : {"Zg=", "Zg", "Z===", "Zg==Zg==", "Zm9v!A==", "Zm 9", "=Zg=", "Zg=a"}) {
    EXPECT_FALSE(base64_decode(text)) << text;
  }
}

}  // namespace
}  // namespace tallyra
