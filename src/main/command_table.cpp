#include "main/command_table.h"

#include <array>

#include "languages/commands.h"

namespace tallyra {

std::span<const CommandRow> command_table() {
  static constexpr std::array kTable{
      CommandRow{"get_all_languages", get_all_languages_command},
  };
  return kTable;
}

}  // namespace tallyra
