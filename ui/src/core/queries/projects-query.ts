// The saved project list: its cache key and the request. The list provider keeps
// the entry (it also stores the optimistic changes into it).
import { loadProjects } from "@/core/commands";
import { toProjects } from "@/core/projects";
import type { QueryCache } from "@/core/query-cache";
import type { Project } from "@/core/types";

export const PROJECTS_KEY = "load-projects";

export const fetchProjects = (): Promise<Project[]> => loadProjects().then(toProjects);

/** Reads the list afresh into the entry; a failure is logged and empties the list. */
export async function reloadProjects(cache: QueryCache): Promise<void> {
  try {
    await cache.run(PROJECTS_KEY, fetchProjects, true);
  } catch (error) {
    console.error("Failed to load recent projects:", error);
    cache.set<Project[]>(PROJECTS_KEY, []);
  }
}
