#pragma once
#include "base/command.h"

namespace tallyra {

// get_all_languages: the 53 catalog rows in order. Never fails.
Answer get_all_languages_command(const CallContext& call);

}  // namespace tallyra
