// The files explorer: the largest files of the scan after a language filter and a
// path search, each with its size alert.
import type { LanguageLookups } from "@/core/languages";
import type { ScanResult } from "@/core/scan-model";
import { filesByTotal } from "./file-order";
import { languageCategoryMap } from "./figures";
import { sizeAlert, type SizeAlert } from "./size-alert";

export interface ExplorerFilter {
  /** A language name; empty for all languages. */
  language: string;
  /** Text the path must contain, compared lower-cased; empty for no search. */
  search: string;
}

export interface FilesExplorerRow {
  path: string;
  language: string;
  total: number;
  code: number;
  comment: number;
  blank: number;
  alert: SizeAlert | null;
}

export const EXPLORER_ROW_LIMIT = 100;
export const ALL_LANGUAGES = "All languages";
export const NO_FILTER: ExplorerFilter = { language: "", search: "" };

const lowerPathsMemo = new WeakMap<ScanResult, string[]>();

/** The scan's paths lower-cased, in file order; memoised per scan. */
export function lowerCasePaths(scan: ScanResult): string[] {
  let paths = lowerPathsMemo.get(scan);
  if (!paths) {
    paths = scan.files.map((file) => file.path.toLowerCase());
    lowerPathsMemo.set(scan, paths);
  }
  return paths;
}

/**
 * The files that pass the filter, largest total first (equal totals in scan order),
 * at most 100. Walks the memoised order and stops at the hundredth match, so a
 * filter costs at most one pass over the files and no sort.
 */
export function filesExplorerRows(scan: ScanResult, lookups: LanguageLookups, filter: ExplorerFilter = NO_FILTER): FilesExplorerRow[] {
  const { language } = filter;
  const search = filter.search.toLowerCase();
  const files = scan.files;
  const paths = search ? lowerCasePaths(scan) : undefined;
  const categories = languageCategoryMap(scan, lookups);
  const order = filesByTotal(scan);
  const rows: FilesExplorerRow[] = [];
  for (let i = 0; i < order.length; i++) {
    const index = order[i];
    const file = files[index];
    if (language && file.language !== language) continue;
    if (paths && !paths[index].includes(search)) continue;
    rows.push({
      path: file.path,
      language: file.language,
      total: file.total,
      code: file.code,
      comment: file.comment,
      blank: file.blank,
      alert: sizeAlert(categories.get(file.language) ?? "doc", file.total),
    });
    if (rows.length === EXPLORER_ROW_LIMIT) break;
  }
  return rows;
}

const collator = new Intl.Collator();

/** The language names of the scan in locale-aware order (the choice list after "All languages"). */
export function languageChoices(scan: ScanResult): string[] {
  return Object.keys(scan.languages).sort(collator.compare);
}

/**
 * A file path as the explorer shows it: without the project folder and the one
 * separator after it when the path starts with that folder, else unchanged.
 */
export function displayedPath(path: string, projectPath: string): string {
  if (!projectPath || !path.startsWith(projectPath)) return path;
  const rest = path.slice(projectPath.length);
  return rest.startsWith("/") || rest.startsWith("\\") ? rest.slice(1) : rest;
}
