#pragma once
// Finds and loads the window's module (see window/window_module.h).
#include <string>

#include "base/result.h"
#include "window/window_module.h"

namespace tallyra {

// The module's entry point, loaded from the first of these that exists,
// relative to the folder of the running program: ../lib/tallyra/modules/window.so
// (installed: /usr/bin and /usr/lib/tallyra/modules) and lib/tallyra/modules/window.so (the
// build folder). The error names what failed.
Result<WindowEntry> load_window_module();

}  // namespace tallyra
