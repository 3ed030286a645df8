// Reading a folder path out of a drop, and telling one drop reported twice (by the
// shell and by the page) from two drops.
import { normalizePath } from "@/core/paths";

/** What the page's drop event carries, as far as finding a path goes. */
export interface DropData {
  /** Dropped files; a host that knows their place on disk gives each a `path`. */
  files?: ArrayLike<unknown> | null;
  getData(type: string): string;
}

/** Trims and drops one double quotation mark at each end (paths copied from a shell). */
export function unquotePath(text: string): string {
  let path = text.trim();
  if (path.startsWith('"')) path = path.slice(1);
  if (path.endsWith('"')) path = path.slice(0, -1);
  return path;
}

const DRIVE_AFTER_SLASH = /^\/[A-Za-z]:\//;
const DRIVE_ABSOLUTE = /^[A-Za-z]:[/\\]/;

/** The local path of a file address ("file:///home/u/my%20app" -> "/home/u/my app"), else null. */
export function fileUrlToPath(address: string): string | null {
  let url: URL;
  try {
    url = new URL(address.trim());
  } catch {
    return null;
  }
  if (url.protocol !== "file:") return null;
  let path: string;
  try {
    path = decodeURIComponent(url.pathname);
  } catch {
    return null;
  }
  return DRIVE_AFTER_SLASH.test(path) ? path.slice(1) : path;
}

const isAbsolutePath = (text: string) => text.startsWith("/") || DRIVE_ABSOLUTE.test(text);

function nativeFilePath(files: DropData["files"]): string | null {
  if (!files) return null;
  for (let i = 0; i < files.length; i++) {
    const path = (files[i] as { path?: unknown } | null)?.path;
    if (typeof path === "string" && path.trim()) return path;
  }
  return null;
}

function firstUriListPath(list: string): string | null {
  const line = list
    .split(/\r?\n/)
    .map((l) => l.trim())
    .find((l) => l !== "" && !l.startsWith("#"));
  return line === undefined ? null : fileUrlToPath(line);
}

function plainTextPath(text: string): string | null {
  const candidate = unquotePath(text);
  if (candidate.startsWith("file://")) return fileUrlToPath(candidate);
  return isAbsolutePath(candidate) ? candidate : null;
}

/**
 * The folder path of a page drop: a dropped file's own path, else the first
 * address of "text/uri-list", else "text/plain" when it is a file address or an
 * absolute path. Null when the drop carries none of these.
 */
export function extractDropPath(data: DropData): string | null {
  const read = (type: string) => {
    try {
      return data.getData(type) ?? "";
    } catch {
      return "";
    }
  };
  const found =
    nativeFilePath(data.files) ?? firstUriListPath(read("text/uri-list")) ?? plainTextPath(read("text/plain"));
  if (found === null) return null;
  const path = unquotePath(found);
  return path === "" ? null : path;
}

/** How long a second report of the same path counts as the same drop. */
export const SAME_DROP_MS = 800;

/**
 * A filter for dropped paths: answers false for an empty path and for the path
 * accepted less than 800 ms before (the shell and the page both report a drop).
 */
export function dropGate(now: () => number = () => performance.now()): (path: string) => boolean {
  let last: { path: string; at: number } | undefined;
  return (path) => {
    const key = normalizePath(path);
    if (!key) return false;
    const at = now();
    if (last && last.path === key && at - last.at < SAME_DROP_MS) return false;
    last = { path: key, at };
    return true;
  };
}
