// The project on screen: its folder, name, scan and whether it has git history,
// with the operations the project operations use to change it.
import { createContext, useMemo, useRef, useState, type ReactNode } from "react";
import { useGitProbe } from "@/core/queries/git-probe-query";
import type { QueryCache } from "@/core/query-cache";
import { useQueryCache } from "@/core/query-cache-context";
import type { ScanResult } from "@/core/scan-model";
import { useRequiredContext } from "./required-context";

export interface CurrentProject {
  projectPath: string;
  projectName: string;
  scanResult: ScanResult | undefined;
  hasGit: boolean;
}

/** What the project operations change; stable for the life of the provider. */
export interface CurrentProjectControl {
  cache: QueryCache;
  /** Marks the folder as the one the user asked for last; answers for any other folder are not shown. */
  request: (path: string) => void;
  isRequested: (path: string) => boolean;
  /** Gives up a request that failed: the marker names the project on screen again. */
  abandon: (path: string) => void;
  /** Makes the folder the current project with this scan. */
  show: (path: string, name: string, scan: ScanResult) => void;
  /** Replaces the scan on screen, if the folder is still the one asked for last. */
  refresh: (path: string, scan: ScanResult) => void;
  /** Renames the current project if it is this folder. */
  rename: (path: string, name: string) => void;
  /** Clears the current project if it is this folder; true when it was. */
  forget: (path: string) => boolean;
}

const CurrentProjectContext = createContext<CurrentProject | undefined>(undefined);
const ControlContext = createContext<CurrentProjectControl | undefined>(undefined);

const NO_PROJECT = { path: "", name: "Project", scan: undefined as ScanResult | undefined };

export function CurrentProjectProvider({ children }: { children?: ReactNode }) {
  const cache = useQueryCache();
  const [project, setProject] = useState(NO_PROJECT);
  // Mirrors read synchronously by the operations, so that two quick operations see
  // each other's effect before React renders.
  const pathRef = useRef("");
  const requestedRef = useRef("");

  // The probe runs whenever the folder changes; until its first answer for a new
  // folder arrives, the previous answer stays (the tabs do not flicker).
  const probe = useGitProbe(project.path, cache);
  const [lastProbe, setLastProbe] = useState(false);
  if (probe !== undefined && probe !== lastProbe) setLastProbe(probe);
  const hasGit = probe ?? lastProbe;

  const control = useMemo<CurrentProjectControl>(
    () => ({
      cache,
      request: (path) => {
        requestedRef.current = path;
      },
      isRequested: (path) => requestedRef.current === path,
      abandon: (path) => {
        if (requestedRef.current === path) requestedRef.current = pathRef.current;
      },
      show: (path, name, scan) => {
        pathRef.current = path;
        setProject({ path, name, scan });
      },
      refresh: (path, scan) => {
        if (requestedRef.current === path) setProject((current) => ({ ...current, scan }));
      },
      rename: (path, name) => {
        if (path === pathRef.current) setProject((current) => ({ ...current, name }));
      },
      forget: (path) => {
        if (path !== pathRef.current) return false;
        pathRef.current = "";
        requestedRef.current = "";
        setProject(NO_PROJECT);
        return true;
      },
    }),
    [cache],
  );

  const value = useMemo<CurrentProject>(
    () => ({ projectPath: project.path, projectName: project.name, scanResult: project.scan, hasGit }),
    [project, hasGit],
  );

  return (
    <ControlContext.Provider value={control}>
      <CurrentProjectContext.Provider value={value}>{children}</CurrentProjectContext.Provider>
    </ControlContext.Provider>
  );
}

export function useCurrentProject(): CurrentProject {
  return useRequiredContext(CurrentProjectContext, "useCurrentProject", "CurrentProjectProvider");
}

export function useCurrentProjectControl(): CurrentProjectControl {
  return useRequiredContext(ControlContext, "useCurrentProjectControl", "CurrentProjectProvider");
}
