#pragma once
// Hands a target to the system's default handler, or starts a program with no
// arguments. When TALLYRA_LAUNCH_STUB is set, runs that command instead
// (`STUB open TARGET`, `STUB spawn EXECUTABLE`) so tests never launch anything.
// Callers check the scopes first; these functions do not.
#include <string>

#include "base/result.h"

namespace tallyra {

Status open_with_system(const std::string& target);
Status start_program(const std::string& executable);

}  // namespace tallyra
