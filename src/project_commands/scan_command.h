#pragma once
#include "base/command.h"

namespace tallyra {

// scan_directory {"path"}: the FileStats of the folder, with the stored scan
// settings (the defaults when they cannot be loaded). Never fails once the
// path argument is read; a missing path answers [] without touching the store.
Answer scan_directory_command(const CallContext& call);

}  // namespace tallyra
