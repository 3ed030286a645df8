/*
 * Ties each command name to the function that answers it, in one constant table.
 */
#include "main/command_table.h"

#include <array>

#include "languages/commands.h"
#include "project/git/commands.h"

namespace tallyra {

std::span<const CommandRow> command_table() {
  // Static, because the returned span only points at the array and must stay valid after the call.
  static constexpr std::array kTable{
      CommandRow{"get_loc_evolution", get_loc_evolution_command},
      CommandRow{"get_loc_diff", get_loc_diff_command},
      CommandRow{"get_commit_activity", get_commit_activity_command},
      CommandRow{"get_contributor_count", get_contributor_count_command},
      CommandRow{"get_contributors_dashboard_data", get_contributors_dashboard_data_command},
      CommandRow{"get_all_languages", get_all_languages_command},
  };
  return kTable;
}

}  // namespace tallyra
