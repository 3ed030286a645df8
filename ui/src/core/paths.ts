// Folder path helpers shared by the cache keys and the project names.

/** Trims, turns backslashes into "/", collapses runs of "/" and drops a trailing "/" (not from "/"). */
export function normalizePath(path: string): string {
  let result = path
    .trim()
    .replace(/\\/g, "/")
    .replace(/\/{2,}/g, "/");
  if (result.length > 1) result = result.replace(/\/+$/, "");
  return result;
}

/** The display name for a scanned folder: the given name, else the last path segment, else "Project". */
export function projectDisplayName(path: string, name?: string): string {
  const given = name?.trim();
  if (given) return given;
  const segments = path
    .trim()
    .replace(/\\/g, "/")
    .replace(/\/+$/, "")
    .split("/")
    .filter((s) => s !== "");
  return segments.length > 0 ? segments[segments.length - 1] : "Project";
}
