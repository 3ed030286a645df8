/*
 * Converts between bytes and base64 text, both ways through a 24-bit group that holds three bytes
 * or four 6-bit digits, with the decoder's table derived from the encoder's alphabet.
 */
#include "shell/base64.h"

#include <array>
#include <cstdint>

namespace tallyra {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The inverse of kAlphabet, built at compile time; -1 marks a character that is not a digit, '='
// included.
constexpr std::array<int8_t, 256> decode_table() {
  std::array<int8_t, 256> table{};
  table.fill(-1);
  for (size_t i = 0; i < kAlphabet.size(); ++i)
    table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return table;
}

}  // namespace

std::string base64_encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // The casts to uint8_t matter where char is signed: a byte above 127 would otherwise spread
    // its sign bits over the group.
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += kAlphabet[n >> 6 & 63];
    out += kAlphabet[n & 63];
  }
  const size_t left = bytes.size() - i;
  // "Ma" gives the group 0x4D6100, whose digits 19, 22 and 4 are written as "TWE", then one '='.
  if (left > 0) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (left == 2) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += left == 2 ? kAlphabet[n >> 6 & 63] : '=';
    out += '=';
  }
  return out;
}

Result<std::string> base64_decode(std::string_view text) {
  static constexpr auto kTable = decode_table();
  if (text.size() % 4 != 0) return Error{"invalid base64: length is not a multiple of 4"};
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int padding = 0;
    uint32_t n = 0;
    for (size_t j = 0; j < 4; ++j) {
      const char c = text[i + j];
      // Padding counts only in the last two places of the final group. It shifts in zero bits so
      // the bytes below stay aligned: "TQ==" has padding 2 and yields just "M".
      if (c == '=' && last && j >= 2) {
        ++padding;
        n <<= 6;
        continue;
      }
      const int8_t value = kTable[static_cast<unsigned char>(c)];
      if (value < 0 || padding > 0) return Error{"invalid base64: unexpected character at " + std::to_string(i + j)};
      n = n << 6 | uint32_t(value);
    }
    out += char(n >> 16 & 255);
    if (padding < 2) out += char(n >> 8 & 255);
    if (padding < 1) out += char(n & 255);
  }
  return out;
}

}  // namespace tallyra
