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

function scopeRow(key: SummaryScope, label: string, totals: number[]): SummaryRow {
  const count = totals.length;
  let sum = 0;
  for (const total of totals) sum += total;
  const mean = count > 0 ? sum / count : 0;
  let squares = 0;
  for (const total of totals) squares += (total - mean) * (total - mean);
  // The totals come sorted (largest first), so the median needs no sort of its own.
  const middle = count >> 1;
  const median = count === 0 ? 0 : count % 2 === 1 ? totals[middle] : (totals[middle - 1] + totals[middle]) / 2;
  return { key, label, totalFiles: count, totalLines: sum, mean, median, stdDeviation: count > 0 ? Math.sqrt(squares / count) : 0 };
}

/** Files, lines, mean, median and population standard deviation of all files and of each category. */
export function summaryRows(scan: ScanResult, lookups: LanguageLookups): SummaryRow[] {
  const categories = languageCategoryMap(scan, lookups);
  const byScope: Record<SummaryScope, number[]> = { total: [], code: [], config: [], doc: [] };
  const files = scan.files;
  const order = filesByTotal(scan);
  for (let i = 0; i < order.length; i++) {
    const file = files[order[i]];
    byScope.total.push(file.total);
    byScope[categories.get(file.language) ?? "doc"].push(file.total);
  }
  return SCOPES.map(({ key, label }) => scopeRow(key, label, byScope[key]));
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
    figures = {
      topMetrics: topMetrics(scan, lookups),
      summaryRows: summaryRows(scan, lookups),
      codeLanguageData: codeLanguageData(scan, lookups),
      codeDistributionData: codeDistributionData(scan, lookups),
      languageBreakdownData: languageBreakdownData(scan),
    };
    perCatalog.set(lookups, figures);
  }
  return figures;
}
