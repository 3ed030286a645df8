#pragma once
// Browser mode lives in a module of its own (lib/tallyra/modules/serve.so
// beside the program) that the program loads only to serve: its HTTP server
// (libsoup) and GLib's I/O bring some twenty shared libraries, whose loading
// would otherwise be paid by every command-line run (`invoke`, `scan`,
// `--version`). Like the window's module, it holds its own code and the host
// and shell code it shares with the window, and takes everything else from
// the program, which exports its symbols for it.
#include <cstdint>
#include <iosfwd>

#include "browser/serve.h"

namespace tallyra {

// The module's one entry point, looked up by this name.
inline constexpr const char* kServeEntryName = "tallyra_serve_main";

// Serves as `run_server` does; answers the process exit code.
using ServeEntry = int (*)(std::uint16_t port, std::ostream* out, std::ostream* err);

}  // namespace tallyra
