// One thin operation per native command the page calls, with the exact argument objects.
import { invokeCommand, invokeCommandText } from "./bridge";
import type { CommitActivity, ContributorsDashboardData, FileStats, LanguageDef, Project, ScanSettings } from "./types";

const projectRecord = (project: Project) => ({ id: project.id, name: project.name, path: project.path });

export const getAllLanguages = () => invokeCommand<LanguageDef[] | null>("get_all_languages");

// The long commands take an optional call id, under which their progress is told.
export const scanDirectory = (path: string, call?: string) =>
  invokeCommand<FileStats[] | null>("scan_directory", { path }, call);

/** The scan's answer as JSON text, for decoding off the main thread. */
export const scanDirectoryText = (path: string, call?: string) => invokeCommandText("scan_directory", { path }, call);

export const getLocDiff = (path: string) => invokeCommand<unknown>("get_loc_diff", { path });

export const getCommitActivity = (path: string, call?: string) =>
  invokeCommand<CommitActivity[] | null>("get_commit_activity", { path }, call);

export const getContributorCount = (path: string) => invokeCommand<number>("get_contributor_count", { path });

export const getContributorsDashboardData = (path: string, call?: string) =>
  invokeCommand<ContributorsDashboardData | null>("get_contributors_dashboard_data", { path }, call);

export const loadProjects = () => invokeCommand<unknown>("load_projects");

export const upsertProject = (project: Project) =>
  invokeCommand<null>("upsert_project", { project: projectRecord(project) });

export const setProjectsOrder = (projects: Project[]) =>
  invokeCommand<null>("set_projects_order", { projects: projects.map(projectRecord) });

export const deleteProject = (id: string) => invokeCommand<null>("delete_project", { id });

export const autoScanProjects = (call?: string) => invokeCommand<unknown>("auto_scan_projects", {}, call);

export const loadHomeHqCache = (cacheKey: string) => invokeCommand<unknown>("load_home_hq_cache", { cacheKey });

export const saveHomeHqCache = (cacheKey: string, payload: unknown) =>
  invokeCommand<null>("save_home_hq_cache", { cacheKey, payload });

export const getScanSettings = () => invokeCommand<ScanSettings>("get_scan_settings");

export const updateScanSettings = (settings: ScanSettings) =>
  invokeCommand<null>("update_scan_settings", {
    settings: { excluded_expressions: settings.excluded_expressions, follow_symlinks: settings.follow_symlinks },
  });
