#pragma once
// Command bodies of the store: the project registry, the dashboard cache and
// the scan settings.
#include "base/command.h"

namespace tallyra {

Answer load_projects_command(const CallContext& call);         // the stored array, [] when none
Answer get_project_command(const CallContext& call);           // "id": first match or null
Answer upsert_project_command(const CallContext& call);        // "project"
Answer delete_project_command(const CallContext& call);        // "id"
Answer set_projects_order_command(const CallContext& call);    // "projects"
Answer load_home_hq_cache_command(const CallContext& call);    // "cacheKey": payload or null
Answer save_home_hq_cache_command(const CallContext& call);    // "cacheKey", "payload"
Answer update_scan_settings_command(const CallContext& call);  // "settings"
Answer get_scan_settings_command(const CallContext& call);     // the settings, defaults saved when none

}  // namespace tallyra
