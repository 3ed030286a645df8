#include "main/command_table.h"

#include <array>

#include "languages/commands.h"
#include "project/scan_command.h"

namespace tallyra {

std::span<const CommandRow> command_table() {
  static constexpr std::array kTable{
      CommandRow{"scan_directory", scan_directory_command},
      CommandRow{"get_all_languages", get_all_languages_command},
  };
  return kTable;
}

}  // namespace tallyra
