// Turns the per-file answer of `scan_directory` into the page's `ScanResult`.
import { scanDirectory, scanDirectoryText } from "./commands";
import { trackedCall } from "./progress";
import { queryKey } from "./query-cache";
import { scanColumnsOf, scanColumnsOfFiles, type ScanColumns } from "./scan-columns";
import { decodeScanText } from "./scan-decoder";
import type { FileStats } from "./types";

export interface ScanFile {
  path: string;
  language: string;
  total: number;
  blank: number;
  comment: number;
  code: number;
}

export interface LanguageTotals {
  files: number;
  total: number;
  blank: number;
  comment: number;
  code: number;
  percentage: number;
}

export interface ScanResult {
  total_files: number;
  total_lines: number;
  total_code: number;
  total_comments: number;
  total_blank: number;
  comment_percentage: number;
  code_percentage: number;
  languages: Record<string, LanguageTotals>;
  /** The files, one column per field; read in place, never copied into a record per file. */
  columns: ScanColumns;
  duration_ms: number;
  mean: number;
  median: number;
  std_dev: number;
}

const countOf = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const textOf = (value: unknown): string => (typeof value === "string" ? value : value == null ? "" : String(value));

/** One `FileStats` as a `ScanFile`; missing or non-numeric counts read as 0, code never below 0. */
export function toScanFile(stats: FileStats): ScanFile {
  const total = countOf(stats.lines);
  const blank = countOf(stats.blank);
  const comment = countOf(stats.comments);
  return {
    path: textOf(stats.path),
    language: textOf(stats.language),
    total,
    blank,
    comment,
    code: Math.max(0, total - comment - blank),
  };
}

export interface TotalsStatistics {
  mean: number;
  median: number;
  std_dev: number;
}

/** Mean, median and population standard deviation of the given totals (all 0 when empty). */
export const totalsStatistics = (totals: ArrayLike<number>): TotalsStatistics =>
  statisticsOfSorted(Float64Array.from(totals).sort());

/**
 * `totalsStatistics` of totals already ordered largest first by `byTotal`: the
 * same values in the same ascending order, read without sorting again.
 */
export function orderedTotalsStatistics(totals: ArrayLike<number>, byTotal: Int32Array): TotalsStatistics {
  const count = byTotal.length;
  const ascending = new Float64Array(count);
  for (let i = 0; i < count; i++) ascending[i] = totals[byTotal[count - 1 - i]];
  return statisticsOfSorted(ascending);
}

function statisticsOfSorted(sorted: Float64Array): TotalsStatistics {
  const count = sorted.length;
  if (count === 0) return { mean: 0, median: 0, std_dev: 0 };
  let sum = 0;
  for (let i = 0; i < count; i++) sum += sorted[i];
  const mean = sum / count;
  const middle = count >> 1;
  const median = count % 2 === 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
  let squares = 0;
  for (let i = 0; i < count; i++) {
    const d = sorted[i] - mean;
    squares += d * d;
  }
  return { mean, median, std_dev: Math.sqrt(squares / count) };
}

/**
 * Builds the `ScanResult` from the files' columns. `duration_ms` is passed in
 * because it covers the command call, which happens before. One pass in file
 * order, the language totals gathered by the languages' numbers.
 */
export function summarizeColumns(columns: ScanColumns, durationMs: number): ScanResult {
  const { count, lines, comments, blank, code, language } = columns;
  const entries = columns.languages.map((): LanguageTotals => ({
    files: 0,
    total: 0,
    blank: 0,
    comment: 0,
    code: 0,
    percentage: 0,
  }));
  let totalLines = 0;
  let totalCode = 0;
  let totalComments = 0;
  let totalBlank = 0;
  for (let i = 0; i < count; i++) {
    totalLines += lines[i];
    totalCode += code[i];
    totalComments += comments[i];
    totalBlank += blank[i];
    const entry = entries[language[i]];
    entry.files += 1;
    entry.total += lines[i];
    entry.blank += blank[i];
    entry.comment += comments[i];
    entry.code += code[i];
  }
  const languages: Record<string, LanguageTotals> = {};
  for (const [index, name] of columns.languages.entries()) {
    const entry = entries[index];
    // A name in the table that no file uses (columns cut from others) is left out.
    if (entry.files === 0) continue;
    entry.percentage = totalLines > 0 ? (entry.total / totalLines) * 100 : 0;
    // defineProperty keeps a language literally named like an Object.prototype key as data.
    Object.defineProperty(languages, name, { value: entry, enumerable: true, writable: true, configurable: true });
  }
  const statistics = orderedTotalsStatistics(lines, columns.byTotal);
  return {
    total_files: count,
    total_lines: totalLines,
    total_code: totalCode,
    total_comments: totalComments,
    total_blank: totalBlank,
    comment_percentage: totalLines > 0 ? (totalComments / totalLines) * 100 : 0,
    code_percentage: totalLines > 0 ? (totalCode / totalLines) * 100 : 0,
    languages,
    columns,
    duration_ms: durationMs,
    ...statistics,
  };
}

/** `summarizeColumns` of files already read as records (tests and small fixtures). */
export const summarizeScan = (files: readonly ScanFile[], durationMs: number): ScanResult =>
  summarizeColumns(scanColumnsOfFiles(files), durationMs);

const now = () => (typeof performance !== "undefined" ? performance.now() : Date.now());

/** Scans a folder through the native command and builds its `ScanResult`. */
export async function runScan(
  path: string,
  scan: (path: string) => Promise<FileStats[] | null> = scanDirectory,
): Promise<ScanResult> {
  const started = now();
  const columns = scanColumnsOf(await scan(path));
  const durationMs = now() - started;
  return summarizeColumns(columns, durationMs);
}

/**
 * `runScan` with the answer taken as text and decoded into columns by `decode`
 * (off the main thread in the page), so only the sums over the columns run on
 * the page's thread.
 */
export async function runScanFromText(
  path: string,
  scanText: (path: string) => Promise<string>,
  decode: (text: string) => Promise<ScanColumns> = decodeScanText,
): Promise<ScanResult> {
  const started = now();
  const columns = await decode(await scanText(path));
  const durationMs = now() - started;
  return summarizeColumns(columns, durationMs);
}

/**
 * A scan of a folder whose progress the folder's scan cache key follows (see
 * `useProgress`), and `also` when given.
 */
export const trackedScan = (path: string, also?: string): Promise<ScanResult> =>
  trackedCall(also ? [queryKey("scan-directory", path), also] : queryKey("scan-directory", path), (call) =>
    runScanFromText(path, (folder) => scanDirectoryText(folder, call)),
  );
