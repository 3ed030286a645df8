// The overview's figures: plain records computed from a ScanResult and the catalog
// lookups. The overview tab shows them and the exports reuse them as they are.
import { categoryOf, type Category, type LanguageLookups } from "@/core/languages";
import type { LanguageTotals, ScanResult } from "@/core/scan-model";
import { filesByTotal } from "./file-order";

export interface TopMetrics {
  totalFiles: number;
  totalLines: number;
  /** All lines (not only code lines) of the files whose language is a code language. */
  totalCode: number;
  /** The language with the most code lines, of any category; "N/A" without languages. */
  mainLanguage: string;
}

export type SummaryScope = "total" | Category;

export interface SummaryRow {
  key: SummaryScope;
  label: string;
  totalFiles: number;
  totalLines: number;
  mean: number;
  median: number;
  stdDeviation: number;
}

export interface CodeLanguageDatum {
  name: string;
  value: number;
  files: number;
}

export interface CodeDistributionDatum {
  name: string;
  value: number;
  percentage: number;
  color: string;
}

export interface LanguageBreakdownDatum {
  name: string;
  stats: LanguageTotals;
}

export interface OverviewFigures {
  topMetrics: TopMetrics;
  summaryRows: SummaryRow[];
  codeLanguageData: CodeLanguageDatum[];
  codeDistributionData: CodeDistributionDatum[];
  languageBreakdownData: LanguageBreakdownDatum[];
}

export const CODE_LANGUAGE_LIMIT = 7;

const SCOPES: { key: SummaryScope; label: string }[] = [
  { key: "total", label: "Total" },
  { key: "code", label: "Code" },
  { key: "config", label: "Config" },
  { key: "doc", label: "Doc" },
];

/** Lookups of an empty catalog: every language counts as "doc" and gets its hash colour. */
export const EMPTY_LOOKUPS: LanguageLookups = { languageColors: new Map(), languageCategories: new Map() };

const languageEntries = (scan: ScanResult): [string, LanguageTotals][] => Object.entries(scan.languages);

/** The category of each language of the scan. */
export function languageCategoryMap(scan: ScanResult, lookups: LanguageLookups): Map<string, Category> {
  const categories = new Map<string, Category>();
  for (const name of Object.keys(scan.languages)) categories.set(name, categoryOf(lookups, name));
  return categories;
}

/** Sorts by a number, largest first; equal values keep their order (the sort is stable). */
const byDescending = <T>(items: T[], value: (item: T) => number): T[] => items.sort((a, b) => value(b) - value(a));

export function topMetrics(scan: ScanResult, lookups: LanguageLookups): TopMetrics {
  let totalCode = 0;
  let mainLanguage: string | undefined;
  let mostCode = -Infinity;
  for (const [name, stats] of languageEntries(scan)) {
    if (categoryOf(lookups, name) === "code") totalCode += stats.total;
    if (stats.code > mostCode) {
      mostCode = stats.code;
      mainLanguage = name;
    }
  }
  return { totalFiles: scan.total_files, totalLines: scan.total_lines, totalCode, mainLanguage: mainLanguage ?? "N/A" };
}

const SCOPE_INDEX: Record<SummaryScope, number> = { total: 0, code: 1, config: 2, doc: 3 };

/**
 * Files, lines, mean, median and population standard deviation of all files and of
 * each category. Plain passes over the files' columns: sums first, then squared deviations,
 * then the medians read off the files ordered by total (shared with the explorer).
 */
export function summaryRows(scan: ScanResult, lookups: LanguageLookups): SummaryRow[] {
  const categories = languageCategoryMap(scan, lookups);
  const { count, lines: totals, language } = scan.columns;
  // Scopes by language number: one lookup per language, not per file.
  const scopeOfLanguage = scan.columns.languages.map((name) => SCOPE_INDEX[categories.get(name) ?? "doc"]);
  const scopeOf = new Uint8Array(count);
  const counts = [0, 0, 0, 0];
  const sums = [0, 0, 0, 0];
  for (let i = 0; i < count; i++) {
    const scope = scopeOfLanguage[language[i]];
    scopeOf[i] = scope;
    counts[scope]++;
    sums[scope] += totals[i];
  }
  counts[0] = count;
  sums[0] = sums[1] + sums[2] + sums[3];
  const means = counts.map((count, s) => (count > 0 ? sums[s] / count : 0));
  const squares = [0, 0, 0, 0];
  for (let i = 0; i < count; i++) {
    const total = totals[i];
    const scope = scopeOf[i];
    squares[0] += (total - means[0]) * (total - means[0]);
    squares[scope] += (total - means[scope]) * (total - means[scope]);
  }
  // The median of n values in order: the middle one, or the mean of the middle two.
  const low = counts.map((count) => (count - 1) >> 1);
  const high = counts.map((count) => count >> 1);
  const medians = [0, 0, 0, 0];
  const seen = [0, 0, 0, 0];
  let pending = counts.filter((count) => count > 0).length;
  const visit = (scope: number, total: number) => {
    const position = seen[scope]++;
    if (position === low[scope]) medians[scope] += total / 2;
    if (position === high[scope]) {
      medians[scope] += total / 2;
      pending--;
    }
  };
  const order = filesByTotal(scan);
  for (let i = 0; i < order.length && pending > 0; i++) {
    const total = totals[order[i]];
    visit(0, total);
    visit(scopeOf[order[i]], total);
  }
  return SCOPES.map(({ key, label }) => {
    const s = SCOPE_INDEX[key];
    return {
      key,
      label,
      totalFiles: counts[s],
      totalLines: sums[s],
      mean: means[s],
      median: medians[s],
      stdDeviation: counts[s] > 0 ? Math.sqrt(squares[s] / counts[s]) : 0,
    };
  });
}

/** The code languages by code lines, largest first, at most seven. */
export function codeLanguageData(scan: ScanResult, lookups: LanguageLookups): CodeLanguageDatum[] {
  const data = languageEntries(scan)
    .filter(([name]) => categoryOf(lookups, name) === "code")
    .map(([name, stats]) => ({ name, value: stats.code, files: stats.files }));
  return byDescending(data, (d) => d.value).slice(0, CODE_LANGUAGE_LIMIT);
}

export const DISTRIBUTION_COLORS = { code: "#2563EB", comment: "#16A34A", blank: "#9CA3AF" } as const;

/** Code, comment and blank lines of the code files, with their shares of the three. */
export function codeDistributionData(scan: ScanResult, lookups: LanguageLookups): CodeDistributionDatum[] {
  let code = 0;
  let comment = 0;
  let blank = 0;
  for (const [name, stats] of languageEntries(scan)) {
    if (categoryOf(lookups, name) !== "code") continue;
    code += stats.code;
    comment += stats.comment;
    blank += stats.blank;
  }
  const sum = code + comment + blank;
  const row = (name: string, value: number, color: string): CodeDistributionDatum => ({
    name,
    value,
    percentage: sum > 0 ? (value / sum) * 100 : 0,
    color,
  });
  return [
    row("True code", code, DISTRIBUTION_COLORS.code),
    row("Comments", comment, DISTRIBUTION_COLORS.comment),
    row("Blank", blank, DISTRIBUTION_COLORS.blank),
  ];
}

/** Every language with its totals, by total lines, largest first. */
export function languageBreakdownData(scan: ScanResult): LanguageBreakdownDatum[] {
  return byDescending(
    languageEntries(scan).map(([name, stats]) => ({ name, stats })),
    (d) => d.stats.total,
  );
}

export const FIGURES_MEASURE = "tallyra:overview-figures";

const memo = new WeakMap<ScanResult, WeakMap<LanguageLookups, OverviewFigures>>();

/** All figures of the overview; computed once per scan and catalog. */
export function overviewFigures(scan: ScanResult, lookups: LanguageLookups): OverviewFigures {
  let perCatalog = memo.get(scan);
  if (!perCatalog) {
    perCatalog = new WeakMap();
    memo.set(scan, perCatalog);
  }
  let figures = perCatalog.get(lookups);
  if (!figures) {
    const started = performance.now();
    figures = {
      topMetrics: topMetrics(scan, lookups),
      summaryRows: summaryRows(scan, lookups),
      codeLanguageData: codeLanguageData(scan, lookups),
      codeDistributionData: codeDistributionData(scan, lookups),
      languageBreakdownData: languageBreakdownData(scan),
    };
    perCatalog.set(lookups, figures);
    // Visible in the web view's timeline and read by the page benchmark.
    performance.measure(FIGURES_MEASURE, { start: started, detail: { files: scan.total_files } });
  }
  return figures;
}
