/*
 * Joins the display check and the window run behind one C-linkage entry.
 */
#include "window/window_module.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int tallyra_window_main(int* argc, char*** argv,
                                                                          const tallyra::WindowOptions* options) {
  // Lookup by name checks no types, so a changed signature has to fail here.
  static_assert(std::is_same_v<decltype(&tallyra_window_main), tallyra::WindowEntry>);
  if (!tallyra::display_available(argc, argv)) return tallyra::kWindowNoDisplay;
  return tallyra::run_window(*options);
}
