// The main application context: the current view, the current project and its scan,
// the saved project list, and the operations that change them.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import * as commands from "./commands";
import { projectDisplayName } from "./paths";
import { trackedCall } from "./progress";
import { reorderProjects, renameProject, toProjects } from "./projects";
import { queryCache as sharedQueryCache, queryKey, type QueryCache } from "./query-cache";
import { trackedScan, type ScanResult } from "./scan-model";
import { chooseFolder } from "./shell";
import type { Project } from "./types";

/** The progress label of the auto scan (see `useProgress`). */
export const AUTO_SCAN_PROGRESS = "auto-scan";
/** The progress label of the scan of the project the user asked for last. */
export const PROJECT_SCAN_PROGRESS = "project-scan";

export type View = "dashboard" | "settings" | "analysis";

export interface MainContextValue {
  currentView: View;
  scanResult: ScanResult | undefined;
  projectPath: string;
  hasGit: boolean;
  projectName: string;
  recentProjects: Project[];
  /** The saved list has been read once (or failed to be): an empty list then means no project. */
  projectsLoaded: boolean;
  isAutoScanning: boolean;
  changeView: (view: View) => void;
  selectAndScan: () => Promise<void>;
  scanProjectPath: (path: string) => Promise<boolean>;
  openRecentProject: (project: Project) => Promise<boolean>;
  autoScanProjects: () => Promise<void>;
  reorderRecentProjects: (draggedId: string, targetId: string) => void;
  renameRecentProject: (id: string, name: string) => void;
  deleteRecentProject: (id: string) => void;
}

const MainContext = createContext<MainContextValue | undefined>(undefined);

export interface MainContextProviderProps {
  children?: ReactNode;
  /** The cache to use; the page's shared one by default. */
  cache?: QueryCache;
}

export function MainContextProvider({ children, cache = sharedQueryCache }: MainContextProviderProps) {
  const [currentView, setCurrentView] = useState<View>("dashboard");
  const [scanResult, setScanResult] = useState<ScanResult | undefined>(undefined);
  const [projectPath, setProjectPath] = useState("");
  const [hasGit, setHasGit] = useState(false);
  const [projectName, setProjectName] = useState("Project");
  const [recentProjects, setRecentProjectsState] = useState<Project[]>([]);
  const [projectsLoaded, setProjectsLoaded] = useState(false);
  const [isAutoScanning, setIsAutoScanning] = useState(false);

  // Mirrors read synchronously by the operations, so that two quick operations see
  // each other's effect before React renders.
  const projectsRef = useRef<Project[]>([]);
  const projectPathRef = useRef("");
  const latestRequestRef = useRef("");
  const autoScanningRef = useRef(false);

  const setRecentProjects = useCallback((projects: Project[]) => {
    projectsRef.current = projects;
    setRecentProjectsState(projects);
  }, []);

  const makeCurrent = useCallback((path: string, name: string, result: ScanResult) => {
    projectPathRef.current = path;
    setProjectPath(path);
    setProjectName(name);
    setScanResult(result);
    setCurrentView("analysis");
  }, []);

  const loadRecentProjects = useCallback(async () => {
    try {
      setRecentProjects(toProjects(await commands.loadProjects()));
    } catch (error) {
      console.error("Failed to load recent projects:", error);
      setRecentProjects([]);
    }
    setProjectsLoaded(true);
  }, [setRecentProjects]);

  const scanPath = useCallback(
    async (path: string, name?: string, persist = true): Promise<boolean> => {
      const trimmed = path.trim();
      if (!trimmed) return false;
      const displayName = projectDisplayName(trimmed, name);
      const key = queryKey("scan-directory", trimmed);
      const cached = cache.snapshot<ScanResult>(key).data;
      // The marker names the most recently requested project; a late answer for any
      // other folder is never shown.
      latestRequestRef.current = trimmed;
      try {
        if (cached) {
          makeCurrent(trimmed, displayName, cached);
          cache.run(key, () => trackedScan(trimmed, PROJECT_SCAN_PROGRESS), true).then(
            (fresh) => {
              if (latestRequestRef.current === trimmed) setScanResult(fresh);
            },
            () => {},
          );
        } else {
          const result = await cache.run(key, () => trackedScan(trimmed, PROJECT_SCAN_PROGRESS));
          if (latestRequestRef.current === trimmed) makeCurrent(trimmed, displayName, result);
        }
      } catch (error) {
        console.error("Failed to scan project path:", error);
        if (latestRequestRef.current === trimmed) latestRequestRef.current = projectPathRef.current;
        return false;
      }
      if (persist) {
        try {
          await commands.upsertProject({ id: trimmed, name: displayName, path: trimmed });
          await loadRecentProjects();
        } catch (error) {
          console.error("Failed to save recent project:", error);
        }
      }
      return true;
    },
    [cache, makeCurrent, loadRecentProjects],
  );

  // The git probe: runs whenever the current folder changes; only the answer for the
  // folder still current is applied.
  useEffect(() => {
    if (!projectPath) {
      setHasGit(false);
      return;
    }
    const probed = projectPath;
    commands.getLocDiff(probed).then(
      (answer) => {
        if (projectPathRef.current !== probed) return;
        const isObject = answer !== null && typeof answer === "object" && !Array.isArray(answer);
        setHasGit(isObject && Object.keys(answer as object).length > 0);
      },
      () => {
        if (projectPathRef.current === probed) setHasGit(false);
      },
    );
  }, [projectPath]);

  useEffect(() => {
    void loadRecentProjects();
  }, [loadRecentProjects]);

  const changeView = useCallback((view: View) => setCurrentView(view), []);

  const selectAndScan = useCallback(async () => {
    let chosen: string | null = null;
    try {
      chosen = await chooseFolder();
    } catch (error) {
      console.error("Failed to open folder chooser:", error);
      return;
    }
    if (chosen) await scanPath(chosen);
  }, [scanPath]);

  const scanProjectPath = useCallback((path: string) => scanPath(path), [scanPath]);

  const openRecentProject = useCallback(
    (project: Project) => scanPath(project.path, project.name || "Project", false),
    [scanPath],
  );

  const autoScanProjects = useCallback(async () => {
    if (autoScanningRef.current) return;
    autoScanningRef.current = true;
    setIsAutoScanning(true);
    try {
      setRecentProjects(toProjects(await trackedCall(AUTO_SCAN_PROGRESS, (call) => commands.autoScanProjects(call))));
    } catch (error) {
      console.error("Failed to auto scan projects:", error);
    } finally {
      autoScanningRef.current = false;
      setIsAutoScanning(false);
    }
  }, [setRecentProjects]);

  const reorderRecentProjects = useCallback(
    (draggedId: string, targetId: string) => {
      const next = reorderProjects(projectsRef.current, draggedId, targetId);
      if (!next) return;
      setRecentProjects(next);
      commands.setProjectsOrder(next).catch((error: unknown) => {
        console.error("Failed to persist projects order:", error);
        void loadRecentProjects();
      });
    },
    [setRecentProjects, loadRecentProjects],
  );

  const renameRecentProject = useCallback(
    (id: string, name: string) => {
      const next = renameProject(projectsRef.current, id, name);
      if (!next) return;
      const renamed = next.find((p) => p.id === id)!;
      setRecentProjects(next);
      if (renamed.path === projectPathRef.current) setProjectName(renamed.name);
      commands.upsertProject(renamed).catch((error: unknown) => {
        console.error("Failed to rename project:", error);
        void loadRecentProjects();
      });
    },
    [setRecentProjects, loadRecentProjects],
  );

  const deleteRecentProject = useCallback(
    (id: string) => {
      if (!id) return;
      const removed = projectsRef.current.find((p) => p.id === id);
      setRecentProjects(projectsRef.current.filter((p) => p.id !== id));
      if (removed && removed.path === projectPathRef.current) {
        projectPathRef.current = "";
        latestRequestRef.current = "";
        setProjectPath("");
        setProjectName("Project");
        setScanResult(undefined);
        setHasGit(false);
        setCurrentView("dashboard");
      }
      commands.deleteProject(id).catch((error: unknown) => {
        console.error("Failed to delete project:", error);
        void loadRecentProjects();
      });
    },
    [setRecentProjects, loadRecentProjects],
  );

  const value = useMemo<MainContextValue>(
    () => ({
      currentView,
      scanResult,
      projectPath,
      hasGit,
      projectName,
      recentProjects,
      projectsLoaded,
      isAutoScanning,
      changeView,
      selectAndScan,
      scanProjectPath,
      openRecentProject,
      autoScanProjects,
      reorderRecentProjects,
      renameRecentProject,
      deleteRecentProject,
    }),
    [
      currentView, scanResult, projectPath, hasGit, projectName, recentProjects, projectsLoaded, isAutoScanning,
      changeView, selectAndScan, scanProjectPath, openRecentProject, autoScanProjects,
      reorderRecentProjects, renameRecentProject, deleteRecentProject,
    ],
  );

  return <MainContext.Provider value={value}>{children}</MainContext.Provider>;
}

export function useMainContext(): MainContextValue {
  const value = useContext(MainContext);
  if (!value) throw new Error("useMainContext must be used within MainContextProvider");
  return value;
}
