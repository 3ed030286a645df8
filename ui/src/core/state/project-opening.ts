// Opening a folder as the current project: scanning it (through the cache, so a
// cached scan shows at once), switching to the analysis and saving it in the list.
import { useCallback } from "react";
import { projectDisplayName } from "@/core/paths";
import { fetchScan, scanKey } from "@/core/queries/scan-query";
import { DONE, attempt, failed, type Result } from "@/core/result";
import type { ScanResult } from "@/core/scan-model";
import { chooseFolder } from "@/core/shell";
import type { Project } from "@/core/types";
import { useCurrentProjectControl } from "./current-project";
import { useNavigation } from "./navigation";
import { useProjectList } from "./project-list";

/** The progress label of the scan of the project the user asked for last. */
export const PROJECT_SCAN_PROGRESS = "project-scan";

export interface ProjectOpening {
  /** Asks for a folder with the native chooser and opens it. */
  selectAndScan: () => Promise<Result>;
  /** Opens the folder and saves it in the list. */
  scanProjectPath: (path: string) => Promise<Result>;
  /** Opens a saved project under its name, without saving it again. */
  openRecentProject: (project: Project) => Promise<Result>;
}

export function useProjectOpening(): ProjectOpening {
  const current = useCurrentProjectControl();
  const { changeView } = useNavigation();
  const { saveProject } = useProjectList();

  const scanPath = useCallback(
    async (path: string, name?: string, persist = true): Promise<Result> => {
      const trimmed = path.trim();
      if (!trimmed) return failed("No folder given");
      const displayName = projectDisplayName(trimmed, name);
      const { cache } = current;
      const key = scanKey(trimmed);
      const cached = cache.snapshot<ScanResult>(key).data;
      const open = (scan: ScanResult) => {
        current.show(trimmed, displayName, scan);
        changeView("analysis");
      };
      current.request(trimmed);
      const scanned = await attempt("Failed to scan project path:", async () => {
        if (cached) {
          open(cached);
          cache
            .run(key, () => fetchScan(trimmed, PROJECT_SCAN_PROGRESS), true)
            .then(
              (fresh) => current.refresh(trimmed, fresh),
              () => {},
            );
        } else {
          const scan = await cache.run(key, () => fetchScan(trimmed, PROJECT_SCAN_PROGRESS));
          if (current.isRequested(trimmed)) open(scan);
        }
      });
      if (!scanned.ok) {
        current.abandon(trimmed);
        return scanned;
      }
      // A project that cannot be saved is still open; the failure is only logged.
      if (persist) await saveProject({ id: trimmed, name: displayName, path: trimmed });
      return DONE;
    },
    [current, changeView, saveProject],
  );

  const selectAndScan = useCallback(async (): Promise<Result> => {
    const chosen = await attempt("Failed to open folder chooser:", chooseFolder);
    if (!chosen.ok) return chosen;
    return chosen.value ? scanPath(chosen.value) : DONE;
  }, [scanPath]);

  const scanProjectPath = useCallback((path: string) => scanPath(path), [scanPath]);

  const openRecentProject = useCallback(
    (project: Project) => scanPath(project.path, project.name || "Project", false),
    [scanPath],
  );

  return { selectAndScan, scanProjectPath, openRecentProject };
}
