#pragma once
// The home dashboard cache: a map from a key chosen by the front end to any
// JSON payload, stored as one JSON object under the store key "home_hq_cache".
// Keys are used exactly as given; entries are never evicted.
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace tallyra {

// True when `key` is empty or only Unicode white space (the White_Space
// property), which makes it unusable as a cache key.
bool is_blank_cache_key(const std::string& key);

// The stored map; the store's load messages when it is missing, unreadable or
// not an object. Never writes.
Result<Json> load_cache_map();

// Stores `payload` under `key` (untrimmed), keeping every other entry. Fails
// with "cache_key required" on a blank key, else with the store's save
// messages. An unreadable stored map is replaced by one holding only the new
// entry. Runs under the document's lock, so concurrent saves of different keys
// all survive.
Status save_cache_entry(const std::string& key, const Json& payload);

// The payload stored under exactly `key`, or null (blank key, no entry, no
// readable map).
Json load_cache_entry(const std::string& key);

}  // namespace tallyra
