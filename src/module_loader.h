#pragma once
// Finds and loads the modules that hold what only some runs need: the
// window's (see window/window_module.h) and browser mode's (see
// browser/serve_module.h).
#include <string>

#include "base/result.h"
#include "browser/serve_module.h"
#include "window/window_module.h"

namespace tallyra {

// A module's entry point, loaded from the first of these that exists,
// relative to the folder of the running program: ../lib/tallyra/modules/NAME
// (installed: /usr/bin and /usr/lib/tallyra/modules) and
// lib/tallyra/modules/NAME (the build folder). The error names what failed.
Result<WindowEntry> load_window_module();
Result<ServeEntry> load_serve_module();

}  // namespace tallyra
