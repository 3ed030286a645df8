/*
 * Builds a JSON array from the catalog, one object per row, ignoring the call's arguments.
 */
#include "languages/commands.h"

#include "languages/catalog.h"

namespace tallyra {

Answer get_all_languages_command(const CallContext&) {
  Json rows = Json::array();
  for (const auto& language : all_languages()) rows.push_back(language_json(language));
  return rows;
}

}  // namespace tallyra
