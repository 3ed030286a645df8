#pragma once
#include <span>

#include "base/command.h"

namespace tallyra {

// The commands in the order in which the dispatcher tests their names.
std::span<const CommandRow> command_table();

}  // namespace tallyra
