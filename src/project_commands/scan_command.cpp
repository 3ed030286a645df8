#include "project_commands/scan_command.h"

#include "base/json_writer.h"
#include "store/scan_settings.h"

namespace tallyra {

ScanSettings settings_for_scan() {
  auto loaded = load_scan_settings();
  return loaded ? std::move(*loaded) : default_scan_settings();
}

Result<std::string> scan_records_text(const std::string& path, const ScanSettings& settings, CallProgress* progress,
                                      const ScanOptions& options) {
  // No document tree: each record goes into the text the moment the scan
  // hands it on, so the writing overlaps the reading of later files and
  // nothing is left to serialise once the last file is counted.
  JsonWriter writer;
  writer.begin_array();
  scan_directory(
      path, settings, [&](FileStats&& stats) { write_file_stats(writer, stats); }, progress, options);
  writer.end_array();
  return std::move(writer).finish();
}

TextAnswer scan_directory_command(const CallContext& call) {
  auto path = string_arg(call, "path");
  TALLYRA_RETURN_IF_ERROR(path);
  if (!path_exists(*path)) return std::string("[]");
  auto text = scan_records_text(*path, settings_for_scan(), call.progress);
  // A stopped scan's records are a prefix: never an answer, whatever else.
  if (is_cancelled(call.progress)) return Error{kCancelled};
  return text;
}

}  // namespace tallyra
