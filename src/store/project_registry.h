#pragma once
// The user's saved projects: one JSON array under the store key
// "local_projects", in display order. A project is an opaque JSON value
// identified by its "id" member; nothing else is read or validated.
#include <functional>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"
#include "store/store.h"

namespace tallyra {

// The "id" string of an object that has one; the empty string for anything
// else (no "id", a non-string "id", a value that is not an object).
std::string project_id_of(const Json& project);

// The stored array exactly as stored; [] when the document is missing,
// unreadable or not an array. Never fails and never writes.
Json load_project_list();

// Stores `list` as the whole project list; the store's save messages.
Status save_project_list(const Json& list);

// Load-change-save of the project list under the document's lock (see
// update_document in store.h). `change` gets the stored list ([] when there is
// no readable one) and answers the list to save, std::nullopt to save
// nothing, or an error that is passed through with nothing saved. Meant for
// every writer that merges into the list, such as the auto scan, so that no
// concurrent upsert or delete is lost.
using ProjectListChange = std::function<Result<std::optional<Json>>(Json list)>;
Status update_project_list(const ProjectListChange& change, KeepPrevious keep_previous = {});

// The registry operations behind the commands.
Json find_project(const std::string& id);         // first match, or null
Status upsert_project(const Json& project);       // replace first match in place, or insert at front
Status delete_project(const std::string& id);     // remove every match; saves also when none matched
Status set_projects_order(const Json& projects);  // the array becomes the list exactly

}  // namespace tallyra
