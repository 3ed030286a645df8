// Small scans and catalogs for the overview's tests.
import { buildLookups, type LanguageLookups } from "@/core/languages";
import { summarizeScan, toScanFile, type ScanResult } from "@/core/scan-model";

/** [path, language, lines, comments?, blank?] */
export type FileRow = [string, string, number, number?, number?];

export const scanOf = (rows: FileRow[]): ScanResult =>
  summarizeScan(
    rows.map(([path, language, lines, comments = 0, blank = 0]) =>
      toScanFile({ path, language, lines, comments, blank }),
    ),
    0,
  );

export const catalog: LanguageLookups = buildLookups([
  { name: "Go", color: "#00ADD8", category: "code" },
  { name: "Rust", color: "#DEA584", category: "code" },
  { name: "TypeScript", color: "#3178C6", category: "code" },
  { name: "Python", color: "#3776AB", category: "code" },
  { name: "JSON", color: "#F59E0B", category: "config" },
  { name: "YAML", color: "#CB171E", category: "config" },
  { name: "Markdown", color: "#083FA1", category: "doc" },
]);
