// The scanner's settings as the page reads them from `get_scan_settings`.
import type { ScanSettings } from "./types";

export const DEFAULT_SCAN_SETTINGS: ScanSettings = { excluded_expressions: [], follow_symlinks: false };

/** Reads a `get_scan_settings` answer defensively. */
export function toScanSettings(answer: unknown): ScanSettings {
  if (!answer || typeof answer !== "object") return { ...DEFAULT_SCAN_SETTINGS };
  const record = answer as Record<string, unknown>;
  const list = Array.isArray(record.excluded_expressions) ? record.excluded_expressions : [];
  return {
    excluded_expressions: list.filter((e): e is string => typeof e === "string"),
    follow_symlinks: record.follow_symlinks === true,
  };
}
