// The saved project list and the operations that change it. The list is the
// cache entry of `load_projects`; changes show at once and are undone by reading
// the stored list again when the store refuses them.
import { createContext, useCallback, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import * as commands from "@/core/commands";
import { trackedCall } from "@/core/progress";
import { reorderProjects, renameProject, toProjects } from "@/core/projects";
import { PROJECTS_KEY, reloadProjects } from "@/core/queries/projects-query";
import { DONE, attempt, type Result } from "@/core/result";
import type { Project } from "@/core/types";
import { useQuerySnapshot } from "@/core/use-query";
import { useCurrentProjectControl } from "./current-project";
import { useNavigation } from "./navigation";
import { useRequiredContext } from "./required-context";

/** The progress label of the auto scan (see `useProgress`). */
export const AUTO_SCAN_PROGRESS = "auto-scan";

export interface ProjectList {
  recentProjects: Project[];
  /** The saved list has been read once (or failed to be): an empty list then means no project. */
  projectsLoaded: boolean;
  isAutoScanning: boolean;
  /** Saves a project (id and path the folder) and reads the list again. */
  saveProject: (project: Project) => Promise<Result>;
  autoScanProjects: () => Promise<Result>;
  reorderRecentProjects: (draggedId: string, targetId: string) => Promise<Result>;
  renameRecentProject: (id: string, name: string) => Promise<Result>;
  deleteRecentProject: (id: string) => Promise<Result>;
}

const ProjectListContext = createContext<ProjectList | undefined>(undefined);

const NO_PROJECTS: Project[] = [];

export function ProjectListProvider({ children }: { children?: ReactNode }) {
  const current = useCurrentProjectControl();
  const { changeView } = useNavigation();
  const { cache } = current;
  const snapshot = useQuerySnapshot<Project[]>(PROJECTS_KEY, cache);
  const [isAutoScanning, setIsAutoScanning] = useState(false);
  const autoScanningRef = useRef(false);

  const listNow = useCallback(() => cache.snapshot<Project[]>(PROJECTS_KEY).data ?? NO_PROJECTS, [cache]);
  const show = useCallback((projects: Project[]) => cache.set(PROJECTS_KEY, projects), [cache]);
  const reload = useCallback(() => reloadProjects(cache), [cache]);

  useEffect(() => {
    void reload();
  }, [reload]);

  /** Sends a change already shown; a refusal is logged and the stored list read again. */
  const persist = useCallback(
    async (diagnostic: string, send: () => Promise<unknown>): Promise<Result> => {
      const result = await attempt(diagnostic, send);
      if (result.ok) return DONE;
      void reload();
      return result;
    },
    [reload],
  );

  const saveProject = useCallback(
    (project: Project) =>
      attempt("Failed to save recent project:", async () => {
        await commands.upsertProject(project);
        await reload();
      }),
    [reload],
  );

  const autoScanProjects = useCallback(async (): Promise<Result> => {
    if (autoScanningRef.current) return DONE;
    autoScanningRef.current = true;
    setIsAutoScanning(true);
    const found = await attempt("Failed to auto scan projects:", () =>
      trackedCall(AUTO_SCAN_PROGRESS, (call) => commands.autoScanProjects(call)),
    );
    if (found.ok) show(toProjects(found.value));
    autoScanningRef.current = false;
    setIsAutoScanning(false);
    return found.ok ? DONE : found;
  }, [show]);

  const reorderRecentProjects = useCallback(
    (draggedId: string, targetId: string) => {
      const next = reorderProjects(listNow(), draggedId, targetId);
      if (!next) return Promise.resolve(DONE);
      show(next);
      return persist("Failed to persist projects order:", () => commands.setProjectsOrder(next));
    },
    [listNow, show, persist],
  );

  const renameRecentProject = useCallback(
    (id: string, name: string) => {
      const next = renameProject(listNow(), id, name);
      if (!next) return Promise.resolve(DONE);
      const renamed = next.find((p) => p.id === id)!;
      show(next);
      current.rename(renamed.path, renamed.name);
      return persist("Failed to rename project:", () => commands.upsertProject(renamed));
    },
    [listNow, show, current, persist],
  );

  const deleteRecentProject = useCallback(
    (id: string) => {
      if (!id) return Promise.resolve(DONE);
      const projects = listNow();
      const removed = projects.find((p) => p.id === id);
      show(projects.filter((p) => p.id !== id));
      if (removed && current.forget(removed.path)) changeView("dashboard");
      return persist("Failed to delete project:", () => commands.deleteProject(id));
    },
    [listNow, show, current, changeView, persist],
  );

  const value = useMemo<ProjectList>(
    () => ({
      recentProjects: snapshot.data ?? NO_PROJECTS,
      projectsLoaded: snapshot.data !== undefined,
      isAutoScanning,
      saveProject,
      autoScanProjects,
      reorderRecentProjects,
      renameRecentProject,
      deleteRecentProject,
    }),
    [
      snapshot.data,
      isAutoScanning,
      saveProject,
      autoScanProjects,
      reorderRecentProjects,
      renameRecentProject,
      deleteRecentProject,
    ],
  );

  return <ProjectListContext.Provider value={value}>{children}</ProjectListContext.Provider>;
}

export function useProjectList(): ProjectList {
  return useRequiredContext(ProjectListContext, "useProjectList", "ProjectListProvider");
}
