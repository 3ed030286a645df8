#include "project_commands/scan_command.h"

#include "scan/scan.h"
#include "store/scan_settings.h"

namespace tallyra {

Answer scan_directory_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  Json records = Json::array();
  if (!path_exists(*path)) return records;

  auto loaded = load_scan_settings();
  const ScanSettings settings = loaded ? std::move(*loaded) : default_scan_settings();
  // Records become JSON while later files are still being counted.
  scan_directory(
      *path, settings, [&](FileStats&& stats) { records.push_back(file_stats_json(stats)); }, call.progress);
  return unless_cancelled(call, std::move(records));
}

}  // namespace tallyra
