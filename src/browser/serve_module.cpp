/*
 * Gives run_server an unmangled entry point that stays visible to symbol lookup.
 */
#include "browser/serve_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int tallyra_serve_main(std::uint16_t port, std::ostream* out,
                                                                         std::ostream* err) {
  // Breaks the build when the signature drifts from ServeEntry.
  static_assert(std::is_same_v<decltype(&tallyra_serve_main), tallyra::ServeEntry>);
  return tallyra::run_server(port, *out, *err);
}
