#pragma once
// A 64-bit fingerprint of bytes and numbers, for telling apart states and
// detecting damaged files. Not cryptographic.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tallyra {

class Fingerprint {
 public:
  void add(std::uint64_t word) { state_ = mix(state_ ^ word); }

  void add(std::string_view bytes) {
    add(static_cast<std::uint64_t>(bytes.size()));
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
      std::uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      add(word);
    }
    std::uint64_t tail = 0;
    if (i < bytes.size()) std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    add(tail);
  }

  std::uint64_t value() const { return mix(state_ + 0x9E3779B97F4A7C15ull); }

 private:
  // The finaliser of SplitMix64: every input bit reaches every output bit.
  static std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
  }

  std::uint64_t state_ = 0x6A09E667F3BCC908ull;
};

}  // namespace tallyra
