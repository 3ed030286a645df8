/*
 * Ties command names to the functions that carry them out. The array is one constant built at
 * compile time, and callers get a view of it, so nothing is copied per lookup. How a row is filled
 * decides its path through run_command: a row with `write` set produces its answer text itself,
 * while one without it goes through `run`, whose value is serialised afterwards.
 */
#include "dispatch/command_table.h"

#include <array>

#include "history/commands.h"
#include "languages/commands.h"
#include "project_commands/auto_scan.h"
#include "project_commands/scan_command.h"
#include "store/commands.h"

namespace tallyra {

std::span<const CommandRow> command_table() {
  // Static storage keeps the returned span valid after the function ends; a Dispatcher stores that
  // span without owning the rows.
  static constexpr std::array kTable{
      CommandRow{.name = "scan_directory", .write = scan_directory_command},
      CommandRow{.name = "get_loc_evolution", .write = get_loc_evolution_command},
      CommandRow{"get_loc_diff", get_loc_diff_command},
      CommandRow{.name = "get_commit_activity", .write = get_commit_activity_command},
      CommandRow{"get_contributor_count", get_contributor_count_command},
      CommandRow{"get_contributors_dashboard_data", get_contributors_dashboard_data_command},
      CommandRow{"get_all_languages", get_all_languages_command},
      CommandRow{"load_projects", load_projects_command},
      CommandRow{"get_project", get_project_command},
      CommandRow{"upsert_project", upsert_project_command},
      CommandRow{"delete_project", delete_project_command},
      CommandRow{"set_projects_order", set_projects_order_command},
      CommandRow{"auto_scan_projects", auto_scan_projects_command},
      CommandRow{"load_home_hq_cache", load_home_hq_cache_command},
      CommandRow{"save_home_hq_cache", save_home_hq_cache_command},
      CommandRow{"update_scan_settings", update_scan_settings_command},
      CommandRow{"get_scan_settings", get_scan_settings_command},
  };
  return kTable;
}

}  // namespace tallyra
