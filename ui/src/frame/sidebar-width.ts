// The sidebar width and its copy in the web view's local storage.

export const SIDEBAR_WIDTH_KEY = "tallyra.sidebar.width";
export const DEFAULT_SIDEBAR_WIDTH = 256;
export const MIN_SIDEBAR_WIDTH = 220;
export const MAX_SIDEBAR_WIDTH = 460;
/** Below this inner window width the frame is compact. */
export const COMPACT_BREAKPOINT = 1024;

export function clampSidebarWidth(width: number): number {
  return Math.min(MAX_SIDEBAR_WIDTH, Math.max(MIN_SIDEBAR_WIDTH, width));
}

/** The width for a stored value: missing, non-numeric, zero or negative gives the default. */
export function sidebarWidthFromStored(stored: string | null | undefined): number {
  if (stored == null || stored.trim() === "") return DEFAULT_SIDEBAR_WIDTH;
  const value = Number(stored);
  if (!Number.isFinite(value) || value <= 0) return DEFAULT_SIDEBAR_WIDTH;
  return clampSidebarWidth(value);
}

/** The width shown: the stored width, never more than 85% of the window. */
export function displayedSidebarWidth(width: number, windowWidth: number): number {
  return Math.min(width, windowWidth * 0.85);
}

export function readStoredSidebarWidth(storage: Pick<Storage, "getItem"> | undefined): number {
  try {
    return sidebarWidthFromStored(storage?.getItem(SIDEBAR_WIDTH_KEY));
  } catch {
    return DEFAULT_SIDEBAR_WIDTH;
  }
}

export function writeStoredSidebarWidth(storage: Pick<Storage, "setItem"> | undefined, width: number): void {
  try {
    storage?.setItem(SIDEBAR_WIDTH_KEY, String(width));
  } catch {
    // Storage may be full or disabled; the width then lasts for this page only.
  }
}

export const isCompactWidth = (windowWidth: number): boolean => windowWidth < COMPACT_BREAKPOINT;
