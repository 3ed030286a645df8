// The files explorer: the largest files of the scan after a language filter and a
// path search, each with its size alert.
import type { Category, LanguageLookups } from "@/core/languages";
import { languageNumber, scanFileAt, type ScanColumns } from "@/core/scan-columns";
import type { ScanResult } from "@/core/scan-model";
import { fileRanks, filesByTotal } from "@/core/figures/file-order";
import { languageCategoryMap } from "@/core/figures/overview-figures";
import { filesContaining, pathContains, pathIndex } from "./path-search";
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

/** How many of the largest files a search tries one by one before it scans all paths at once. */
const SEARCH_WALK = 4000;

/** Prepares the scan's path search (it takes one pass over the paths); later searches start at once. */
export const preparePathSearch = (scan: ScanResult): void => void pathIndex(scan);

function toRow(columns: ScanColumns, index: number, categories: Map<string, Category>): FilesExplorerRow {
  const file = scanFileAt(columns, index);
  return {
    path: file.path,
    language: file.language,
    total: file.total,
    code: file.code,
    comment: file.comment,
    blank: file.blank,
    alert: sizeAlert(categories.get(file.language) ?? "doc", file.total),
  };
}

/**
 * The files that pass the filter, largest total first (equal totals in scan order),
 * at most 100. No file is sorted per call: the files are walked in the memoised
 * order up to the hundredth match. A search that finds too few matches among the
 * largest files collects every match with one scan of the joined paths instead,
 * and orders those few by their memoised rank.
 */
export function filesExplorerRows(
  scan: ScanResult,
  lookups: LanguageLookups,
  filter: ExplorerFilter = NO_FILTER,
): FilesExplorerRow[] {
  const { language } = filter;
  const search = filter.search.toLowerCase();
  const { columns } = scan;
  // The files' language numbers are compared, not their names; an unknown name matches none.
  const wanted = language ? languageNumber(columns, language) : -1;
  const passes = (index: number) => !language || columns.language[index] === wanted;
  const categories = languageCategoryMap(scan, lookups);
  const order = filesByTotal(scan);
  const paths = search ? pathIndex(scan) : undefined;
  const walk = paths ? Math.min(order.length, SEARCH_WALK) : order.length;
  const picked: number[] = [];
  for (let i = 0; i < walk && picked.length < EXPLORER_ROW_LIMIT; i++) {
    const index = order[i];
    if (!passes(index)) continue;
    if (paths && !pathContains(paths, index, search)) continue;
    picked.push(index);
  }
  if (paths && picked.length < EXPLORER_ROW_LIMIT && walk < order.length) {
    const rank = fileRanks(scan);
    const matches = filesContaining(paths, search).filter(passes);
    matches.sort((a, b) => rank[a] - rank[b]);
    return matches.slice(0, EXPLORER_ROW_LIMIT).map((index) => toRow(columns, index, categories));
  }
  return picked.map((index) => toRow(columns, index, categories));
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
