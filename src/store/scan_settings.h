#pragma once
// The scanner's user settings (scan/scan_settings.h), stored under the key
// "scan_settings".
#include "base/result.h"
#include "scan/scan_settings.h"

namespace tallyra {

// Reads the stored settings; writes and answers the defaults when no usable
// document exists. Fails only when saving the defaults fails for another
// reason than a read-only configuration folder (permission denied, read-only
// file system), where the defaults are answered unsaved. A usable
// document is never rewritten, and the fallback runs under the document's
// lock after a second look, so a concurrent update_scan_settings is never
// overwritten by the defaults. Safe to call from any thread.
Result<ScanSettings> load_scan_settings();

// Replaces the stored settings as a whole; the store's save messages on
// failure.
Status save_scan_settings(const ScanSettings& settings);

}  // namespace tallyra
