#pragma once
#include <string>

#include "base/command.h"
#include "scan/scan.h"

namespace tallyra {

// scan_directory {"path"}: the FileStats of the folder, with the stored scan
// settings (the defaults when they cannot be loaded), as compact JSON text.
// Never fails once the path argument is read; a missing path answers []
// without touching the store.
TextAnswer scan_directory_command(const CallContext& call);

// The stored scan settings, or the defaults when they cannot be loaded (which
// also writes the defaults to the store, as every scan does).
ScanSettings settings_for_scan();

// The command's answer for an existing `path` scanned with `settings`: the
// records as a compact JSON array in walk order, each written into the text
// as soon as it and every record before it are counted, while later files
// are still being read. Both the command and the terminal's `tallyra scan`
// answer through here, so they cannot drift apart. Fails only as the
// serialiser does, on a string that is not UTF-8 (the scan hands on none).
Result<std::string> scan_records_text(const std::string& path, const ScanSettings& settings, CallProgress* progress,
                                      const ScanOptions& options = {});

}  // namespace tallyra
