#include "store/home_cache.h"

#include "store/store.h"

namespace tallyra {
namespace {

constexpr const char* kHomeCacheKey = "home_hq_cache";

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Decodes the code point at `i` and moves past it. The text comes from a JSON
// reader and is valid UTF-8; a stray byte decodes as itself and counts as
// not white space.
char32_t next_code_point(const std::string& text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (lead < 0xC0 || i + length > text.size()) {
    ++i;
    return lead;
  }
  char32_t code = lead & (0xFF >> (length + 1));
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  i += length;
  return code;
}

}  // namespace

bool is_blank_cache_key(const std::string& key) {
  for (size_t i = 0; i < key.size();) {
    if (!is_white_space(next_code_point(key, i))) return false;
  }
  return true;
}

Result<Json> load_cache_map() { return load_document(kHomeCacheKey, DocumentShape::kMap); }

Status save_cache_entry(const std::string& key, const Json& payload) {
  if (is_blank_cache_key(key)) return Error{"cache_key required"};
  return update_document(kHomeCacheKey, DocumentShape::kMap, [&](Result<Json> stored) -> Result<std::optional<Json>> {
    Json map = stored ? std::move(*stored) : Json::object();
    map[key] = payload;
    return std::optional<Json>(std::move(map));
  });
}

Json load_cache_entry(const std::string& key) {
  if (is_blank_cache_key(key)) return nullptr;
  auto map = load_cache_map();
  if (!map) return nullptr;
  auto entry = map->find(key);
  return entry == map->end() ? Json(nullptr) : *entry;
}

}  // namespace tallyra
