// The settings editor's text ↔ list rules and its change detection.
import type { ScanSettings } from "@/core/types";

/** The expression list of the editor text: lines trimmed, empty lines dropped, order and duplicates kept. */
export function parseExpressions(text: string): string[] {
  return text
    .split(/\r?\n|\r/)
    .map((line) => line.trim())
    .filter((line) => line !== "");
}

export function expressionsText(expressions: readonly string[]): string {
  return expressions.join("\n");
}

/** Whether the editor differs from the loaded settings, comparing trimmed lists in order. */
export function isSettingsChanged(loaded: ScanSettings, text: string, followSymlinks: boolean): boolean {
  if (followSymlinks !== loaded.follow_symlinks) return true;
  const current = parseExpressions(text);
  const original = loaded.excluded_expressions.map((e) => e.trim()).filter((e) => e !== "");
  if (current.length !== original.length) return true;
  return current.some((expression, i) => expression !== original[i]);
}
