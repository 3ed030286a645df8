// The scan's figures computed the plain way, from one record per file: the
// reference the column-based figures are checked against, number for number.
import { categoryOf, type LanguageLookups } from "@/core/languages";
import { toScanFile, totalsStatistics, type LanguageTotals, type ScanFile } from "@/core/scan-model";
import type { FileStats } from "@/core/types";

/** The answer's rows as records; anything but a list is no files. */
export const rowsOfAnswer = (answer: unknown): ScanFile[] =>
  (Array.isArray(answer) ? answer : []).map((row) =>
    toScanFile((row !== null && typeof row === "object" ? row : {}) as FileStats),
  );

/** The scan's totals, its languages (in first-appearance order) and its statistics. */
export function rowSummary(files: readonly ScanFile[]) {
  const languages: [string, LanguageTotals][] = [];
  const byName = new Map<string, LanguageTotals>();
  let total_lines = 0;
  let total_code = 0;
  let total_comments = 0;
  let total_blank = 0;
  for (const file of files) {
    total_lines += file.total;
    total_code += file.code;
    total_comments += file.comment;
    total_blank += file.blank;
    let entry = byName.get(file.language);
    if (!entry) {
      entry = { files: 0, total: 0, blank: 0, comment: 0, code: 0, percentage: 0 };
      byName.set(file.language, entry);
      languages.push([file.language, entry]);
    }
    entry.files += 1;
    entry.total += file.total;
    entry.blank += file.blank;
    entry.comment += file.comment;
    entry.code += file.code;
  }
  // The scan's record of languages, read back in its own key order (names that read
  // as array indexes first).
  const record: Record<string, LanguageTotals> = {};
  for (const [name, entry] of languages) {
    entry.percentage = total_lines > 0 ? (entry.total / total_lines) * 100 : 0;
    Object.defineProperty(record, name, { value: entry, enumerable: true, writable: true, configurable: true });
  }
  return {
    total_files: files.length,
    total_lines,
    total_code,
    total_comments,
    total_blank,
    comment_percentage: total_lines > 0 ? (total_comments / total_lines) * 100 : 0,
    code_percentage: total_lines > 0 ? (total_code / total_lines) * 100 : 0,
    languages: Object.entries(record),
    ...totalsStatistics(files.map((file) => file.total)),
  };
}

const orders = new WeakMap<readonly ScanFile[], number[]>();

/** Indexes of the files by total, largest first, ties in file order (a stable sort); kept per list. */
export function byTotal(files: readonly ScanFile[]): number[] {
  let order = orders.get(files);
  if (!order) {
    order = files.map((_, i) => i).sort((a, b) => files[b].total - files[a].total || a - b);
    orders.set(files, order);
  }
  return order;
}

const SCOPES = ["total", "code", "config", "doc"] as const;

/** Files, lines, mean, median and population deviation of all files and of each category. */
export function rowSummaryRows(files: readonly ScanFile[], lookups: LanguageLookups) {
  return SCOPES.map((scope) => {
    const inScope = files.filter((file) => scope === "total" || categoryOf(lookups, file.language) === scope);
    const count = inScope.length;
    let lines = 0;
    for (const file of inScope) lines += file.total;
    const mean = count > 0 ? lines / count : 0;
    let squares = 0;
    for (const file of inScope) squares += (file.total - mean) * (file.total - mean);
    const sorted = byTotal(inScope).map((i) => inScope[i].total);
    const low = sorted[(count - 1) >> 1] ?? 0;
    const high = sorted[count >> 1] ?? 0;
    return {
      key: scope,
      totalFiles: count,
      totalLines: lines,
      mean,
      median: count > 0 ? low / 2 + high / 2 : 0,
      stdDeviation: count > 0 ? Math.sqrt(squares / count) : 0,
    };
  });
}

/** All lines and code lines of the files whose language is a code language. */
export function rowCodeTotals(files: readonly ScanFile[], lookups: LanguageLookups) {
  let totalLinesOfCode = 0;
  let totalTrueCode = 0;
  for (const file of files) {
    if (lookups.languageCategories.get(file.language) !== "code") continue;
    totalLinesOfCode += file.total;
    totalTrueCode += file.code;
  }
  return { totalLinesOfCode, totalTrueCode };
}
