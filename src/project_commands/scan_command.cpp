#include "project_commands/scan_command.h"

#include "store/scan_settings.h"

namespace tallyra {

ScanSettings settings_for_scan() {
  auto loaded = load_scan_settings();
  return loaded ? std::move(*loaded) : default_scan_settings();
}

Json scan_records(const std::string& path, const ScanSettings& settings, CallProgress* progress,
                  const ScanOptions& options) {
  Json records = Json::array();
  // Records become JSON while later files are still being counted.
  scan_directory(
      path, settings, [&](FileStats&& stats) { records.push_back(file_stats_json(stats)); }, progress, options);
  return records;
}

Answer scan_directory_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  if (!path_exists(*path)) return Json::array();
  return unless_cancelled(call, scan_records(*path, settings_for_scan(), call.progress));
}

}  // namespace tallyra
