/*
 * Supplies the scan settings from values built into the code; loading returns the same defaults
 * wrapped in a Result.
 */
#include "user/scan_settings.h"

namespace tallyra {

ScanSettings default_scan_settings() {
  // Designated initializers must follow the order in which ScanSettings declares its fields. Each
  // call builds a separate value.
  return ScanSettings{
      .excluded_expressions = {"node_modules", ".git", ".svn", ".hg", "dist", "build", "out",
                               "target", ".next", ".vite", ".expo", ".vscode", ".github", ".nuxt",
                               ".turbo", "coverage", "__pycache__", ".pytest_cache", ".venv", "var",
                               "venv", "vendor", "bin", "obj", "CMakeFiles", "*lock.*", "*lib*"},
      .follow_symlinks = false,
  };
}

// Placeholder until the store lands: always the defaults.
Result<ScanSettings> load_scan_settings() { return default_scan_settings(); }

}  // namespace tallyra
