#include "store/scan_settings.h"

#include "store/store.h"

namespace tallyra {
namespace {

constexpr const char* kKey = "scan_settings";

}  // namespace

Result<ScanSettings> load_scan_settings() {
  // Fast path without the lock: saves are atomic renames, so this read sees a
  // whole document, old or new.
  if (auto stored = load_document(kKey, DocumentShape::kScanSettings)) {
    return scan_settings_from_json(*stored);
  }
  // Look again under the lock: an update may have landed since, and writing
  // the defaults over it would lose the user's settings.
  ScanSettings answer = default_scan_settings();
  auto updated = update_document(kKey, DocumentShape::kScanSettings,
                                 [&answer](Result<Json> stored) -> Result<std::optional<Json>> {
                                   if (stored) {
                                     if (auto read = scan_settings_from_json(*stored)) {
                                       answer = std::move(*read);
                                       return std::optional<Json>();
                                     }
                                   }
                                   return std::optional<Json>(scan_settings_to_json(answer));
                                 });
  TALLYRA_RETURN_IF_ERROR(updated);
  return answer;
}

Status save_scan_settings(const ScanSettings& settings) { return save_document(kKey, scan_settings_to_json(settings)); }

}  // namespace tallyra
