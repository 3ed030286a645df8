// Which saved projects the Home HQ aggregates, and the key its result is kept under.
import { normalizePath } from "@/core/paths";
import type { Project } from "@/core/types";

export interface ProjectSelection {
  /** Projects whose folder is not inside another saved project's folder, in list order. */
  considered: Project[];
  /** Projects inside the folder of a considered one, in list order. */
  ignoredNested: Project[];
}

const DRIVE_PREFIX = /^[A-Za-z]:\//;

/**
 * The path a project is compared by when looking for nesting: normalised, and
 * lower-cased when it is a drive path (Windows folders ignore case).
 */
export function nestingPath(path: string): string {
  const normalized = normalizePath(path);
  return DRIVE_PREFIX.test(normalized) ? normalized.toLowerCase() : normalized;
}

/**
 * Splits the saved projects into the ones counted and the ones nested inside a
 * counted one. A project without a path, or with the same folder as an earlier
 * project, is in neither list.
 */
export function selectProjects(projects: readonly Project[]): ProjectSelection {
  const seen = new Set<string>();
  const candidates: { project: Project; index: number; path: string }[] = [];
  projects.forEach((project, index) => {
    const path = nestingPath(project.path);
    if (!path || seen.has(path)) return;
    seen.add(path);
    candidates.push({ project, index, path });
  });

  // Shorter paths first, so a parent folder is accepted before anything inside it.
  const byLength = [...candidates].sort((a, b) => a.path.length - b.path.length);
  const accepted: string[] = [];
  const nested = new Set<number>();
  for (const candidate of byLength) {
    if (accepted.some((parent) => candidate.path.startsWith(`${parent}/`))) nested.add(candidate.index);
    else accepted.push(candidate.path);
  }

  const selection: ProjectSelection = { considered: [], ignoredNested: [] };
  for (const { project, index } of candidates) {
    (nested.has(index) ? selection.ignoredNested : selection.considered).push(project);
  }
  return selection;
}

function serializeProjects(projects: readonly Project[]): string {
  const records = projects.map((p) => ({ id: p.id.trim(), name: p.name.trim(), path: normalizePath(p.path) }));
  records.sort((a, b) => a.path.localeCompare(b.path) || a.name.localeCompare(b.name) || a.id.localeCompare(b.id));
  return JSON.stringify(records);
}

/**
 * The key of the aggregate, in the page's cache and in the stored dashboard cache.
 * It does not depend on the order of the list, only on its projects' ids, names
 * and paths.
 */
export function homeHqCacheKey(selection: ProjectSelection): string {
  return (
    `home-hq-considered:${serializeProjects(selection.considered)}` +
    `|home-hq-ignored:${serializeProjects(selection.ignoredNested)}`
  );
}
