/*
 * Keeps the project list as one JSON array in the document store and matches its entries by their
 * "id" string. Upserts and deletes pass a change function to update_project_list, which runs it on
 * the stored array under the document's lock, while lookups read without that lock. Replacing the
 * order skips the merge and saves the given array as it is.
 */
#include "store/project_registry.h"

#include "store/store.h"

namespace tallyra {
namespace {

constexpr const char* kProjectListKey = "local_projects";
constexpr const char* kIdRequired = "project.id required";

}  // namespace

std::string project_id_of(const Json& project) {
  if (!project.is_object()) return {};
  auto id = project.find("id");
  if (id == project.end() || !id->is_string()) return {};
  return id->get<std::string>();
}

Json load_project_list() {
  auto stored = load_document(kProjectListKey, DocumentShape::kList);
  // A failed load looks the same as an empty list here, so writers must not build on this result;
  // they go through update_project_list.
  return stored ? std::move(*stored) : Json::array();
}

Status save_project_list(const Json& list) { return save_document(kProjectListKey, DocumentShape::kList, list); }

Status update_project_list(const ProjectListChange& change, KeepPrevious keep_previous) {
  return update_document(
      kProjectListKey, DocumentShape::kList,
      [&change](Result<Json> stored) { return change(stored ? std::move(*stored) : Json::array()); }, keep_previous);
}

Json find_project(const std::string& id) {
  for (Json& project : load_project_list()) {
    if (project_id_of(project) == id) return std::move(project);
  }
  return nullptr;
}

Status upsert_project(const Json& project) {
  const std::string id = project_id_of(project);
  if (id.empty()) return Error{kIdRequired};
  return update_project_list([&](Json list) -> Result<std::optional<Json>> {
    for (Json& stored : list) {
      if (project_id_of(stored) == id) {
        // The new value replaces the whole entry at its position, with no merging of members. With
        // ids a, b, c, upserting b keeps that order; upserting d gives d, a, b, c.
        stored = project;
        return std::optional<Json>(std::move(list));
      }
    }
    list.insert(list.begin(), project);
    return std::optional<Json>(std::move(list));
  });
}

Status delete_project(const std::string& id) {
  return update_project_list([&](Json list) -> Result<std::optional<Json>> {
    Json kept = Json::array();
    for (Json& stored : list) {
      // Entries without a usable id compare as the empty string, so they survive the deletion of
      // any non-empty id.
      if (project_id_of(stored) != id) kept.push_back(std::move(stored));
    }
    return std::optional<Json>(std::move(kept));
  });
}

Status set_projects_order(const Json& projects) {
  for (const Json& project : projects) {
    if (project_id_of(project).empty()) return Error{kIdRequired};
  }
  return save_project_list(projects);
}

}  // namespace tallyra
