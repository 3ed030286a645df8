// Any bytes as each of the store's documents. A document either loads, as a
// value of its shape that the store's printer writes back to the same value,
// or gives the store's read or parse message; the loaders built on it fall
// back to their defaults and never fail.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/testing/fuzz_check.h"
#include "base/testing/scratch_home.h"
#include "store/home_cache.h"
#include "store/project_registry.h"
#include "store/scan_settings.h"
#include "store/store.h"
#include "store/store_path.h"

namespace {

using namespace tallyra;

bool starts_with(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

void store_bytes(std::string_view key, std::string_view bytes) {
  auto path = storage_path(key);
  FUZZ_CHECK(path.ok());
  std::ofstream(*path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

Result<Json> check_load(std::string_view key, DocumentShape shape) {
  auto loaded = load_document(key, shape);
  if (!loaded) {
    FUZZ_CHECK(starts_with(loaded.error(), "Failed to read storage: ") ||
               starts_with(loaded.error(), "Failed to parse storage: "));
    return loaded;
  }
  switch (shape) {
    case DocumentShape::kList:
      FUZZ_CHECK(loaded->is_array());
      break;
    case DocumentShape::kMap:
      FUZZ_CHECK(loaded->is_object());
      break;
    case DocumentShape::kScanSettings:
      FUZZ_CHECK(scan_settings_from_json(*loaded).ok());
      break;
  }
  auto printed = to_pretty_json(*loaded);
  FUZZ_CHECK(printed.ok());
  auto again = parse_json(*printed);
  FUZZ_CHECK(again.ok() && *again == *loaded);
  return loaded;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A scratch store: the documents under test never touch the user's.
  use_scratch_home();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  store_bytes("local_projects", bytes);
  auto projects = check_load("local_projects", DocumentShape::kList);
  const Json list = load_project_list();
  FUZZ_CHECK(list.is_array());
  FUZZ_CHECK(projects ? list == *projects : list.empty());
  const Json found = find_project("a");
  FUZZ_CHECK(found.is_null() || project_id_of(found) == "a");

  store_bytes("home_hq_cache", bytes);
  auto map = check_load("home_hq_cache", DocumentShape::kMap);
  const Json entry = load_cache_entry("a");
  FUZZ_CHECK(map && map->contains("a") ? entry == (*map)["a"] : entry.is_null());

  store_bytes("scan_settings", bytes);
  (void)check_load("scan_settings", DocumentShape::kScanSettings);
  return 0;
}
