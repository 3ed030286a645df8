// Pure operations on the saved project list.
import type { Project } from "./types";

const textOf = (value: unknown): string => (value == null ? "" : typeof value === "string" ? value : String(value));

/** Reads a `load_projects` / `auto_scan_projects` answer; rows without id or path are dropped. */
export function toProjects(answer: unknown): Project[] {
  if (!Array.isArray(answer)) return [];
  const projects: Project[] = [];
  for (const element of answer) {
    if (!element || typeof element !== "object") continue;
    const record = element as Record<string, unknown>;
    const id = textOf(record.id);
    const path = textOf(record.path);
    if (!id || !path) continue;
    const name = record.name == null ? "Project" : textOf(record.name);
    projects.push({ id, name, path });
  }
  return projects;
}

/**
 * Moves the dragged project to the index the target had before the move, so a
 * project dragged down lands after the target and one dragged up lands before it.
 * Answers null when nothing should change.
 */
export function reorderProjects(projects: readonly Project[], draggedId: string, targetId: string): Project[] | null {
  if (!draggedId || !targetId || draggedId === targetId) return null;
  const from = projects.findIndex((p) => p.id === draggedId);
  const to = projects.findIndex((p) => p.id === targetId);
  if (from < 0 || to < 0) return null;
  const next = projects.slice();
  const [moved] = next.splice(from, 1);
  next.splice(to, 0, moved);
  return next;
}

/** The list with one project renamed, or null when nothing should change. */
export function renameProject(projects: readonly Project[], id: string, name: string): Project[] | null {
  const trimmed = name.trim();
  if (!trimmed || !id) return null;
  const index = projects.findIndex((p) => p.id === id);
  if (index < 0) return null;
  const next = projects.slice();
  next[index] = { ...projects[index], name: trimmed };
  return next;
}
