/*
 * Turns the arguments of a call into typed values and hands them to the store's functions. Each
 * body that takes arguments returns at the first one that fails to extract, before the store is
 * touched. Reads answer with the JSON they get; changes answer through null_or_error. No state is
 * kept here between calls.
 */
#include "store/commands.h"

#include "store/home_cache.h"
#include "store/project_registry.h"
#include "store/scan_settings.h"

namespace tallyra {
namespace {

// The answer of a body that changes the store: null, or the store's message.
Answer null_or_error(const Status& status) {
  TALLYRA_RETURN_IF_ERROR(status);
  return Json(nullptr);
}

}  // namespace

Answer load_projects_command(const CallContext&) { return load_project_list(); }

Answer get_project_command(const CallContext& call) {
  auto id = string_arg(call, "id");
  TALLYRA_RETURN_IF_ERROR(id);
  return find_project(*id);
}

Answer upsert_project_command(const CallContext& call) {
  auto project = value_arg(call, "project");
  TALLYRA_RETURN_IF_ERROR(project);
  return null_or_error(upsert_project(*project));
}

Answer delete_project_command(const CallContext& call) {
  auto id = string_arg(call, "id");
  TALLYRA_RETURN_IF_ERROR(id);
  return null_or_error(delete_project(*id));
}

Answer set_projects_order_command(const CallContext& call) {
  auto projects = array_arg(call, "projects");
  TALLYRA_RETURN_IF_ERROR(projects);
  return null_or_error(set_projects_order(*projects));
}

Answer load_home_hq_cache_command(const CallContext& call) {
  auto key = string_arg(call, "cacheKey");
  TALLYRA_RETURN_IF_ERROR(key);
  // A blank key, a missing entry and an unreadable map all give null, just as a stored null
  // payload does.
  return load_cache_entry(*key);
}

Answer save_home_hq_cache_command(const CallContext& call) {
  auto key = string_arg(call, "cacheKey");
  TALLYRA_RETURN_IF_ERROR(key);
  auto payload = value_arg(call, "payload");
  TALLYRA_RETURN_IF_ERROR(payload);
  // A blank key is refused inside save_cache_entry, not by the extraction above.
  return null_or_error(save_cache_entry(*key, *payload));
}

Answer update_scan_settings_command(const CallContext& call) {
  auto value = value_arg(call, "settings");
  TALLYRA_RETURN_IF_ERROR(value);
  auto settings = scan_settings_from_json(*value);
  // Conversion comes before saving, so settings that do not convert leave the stored document as
  // it was.
  if (!settings) return invalid_args(call.command, "settings", settings.error());
  return null_or_error(save_scan_settings(*settings));
}

Answer get_scan_settings_command(const CallContext&) {
  auto settings = load_scan_settings();
  TALLYRA_RETURN_IF_ERROR(settings);
  return scan_settings_to_json(*settings);
}

}  // namespace tallyra
