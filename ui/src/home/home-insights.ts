// The Home HQ aggregate over the scanned projects: totals, languages, projects and
// commit-day streaks. Stored as the dashboard cache payload, so its keys are fixed.
import { dayNumber } from "@/core/dates";
import { dayRuns } from "@/core/day-runs";
import { hashColor, type LanguageLookups } from "@/core/languages";
import type { ScanResult } from "@/core/scan-model";
import type { CommitActivity, Project } from "@/core/types";

/** Colours of languages the catalog gives none, picked by the name's hash. */
export const HOME_PALETTE = [
  "#2563EB",
  "#0EA5E9",
  "#14B8A6",
  "#22C55E",
  "#EAB308",
  "#F97316",
  "#EF4444",
  "#A855F7",
  "#EC4899",
  "#64748B",
] as const;

export interface LanguagePieRow {
  name: string;
  value: number;
  color: string;
}

export interface ProjectBarRow {
  name: string;
  shortName: string;
  totalLines: number;
}

export interface LanguageBreakdownRow {
  name: string;
  files: number;
  total: number;
  code: number;
  comment: number;
  blank: number;
  color: string;
}

export interface HomeInsights {
  consideredProjects: Project[];
  ignoredNestedProjects: Project[];
  totalFiles: number;
  totalLines: number;
  totalLinesOfCode: number;
  totalTrueCode: number;
  averageCommentPercentage: number;
  averageBlankPercentage: number;
  mainLanguage: string;
  currentStreakDays: number;
  longestStreakDays: number;
  languagePieRows: LanguagePieRow[];
  projectBarRows: ProjectBarRow[];
  languageBreakdownRows: LanguageBreakdownRow[];
}

/** One scanned project with its commit rows (none when the history could not be read). */
export interface ProjectFigures {
  project: Project;
  scan: ScanResult;
  commits: readonly CommitActivity[];
}

const SHORT_NAME_MAX = 22;
const SHORT_NAME_KEEP = 19;
const PIE_ROWS = 10;

/** The name under a project's bar: at most 22 characters, else its first 19 and "...". */
export function shortName(name: string): string {
  const characters = Array.from(name);
  return characters.length <= SHORT_NAME_MAX ? name : `${characters.slice(0, SHORT_NAME_KEEP).join("")}...`;
}

export interface Streaks {
  currentStreakDays: number;
  longestStreakDays: number;
}

/**
 * Streaks of commit days from "YYYY-MM-DD" dates. The current streak is the run
 * that ends at the latest commit day, not at today. Dates that do not read as
 * numbers are skipped.
 */
export function commitStreaks(dates: Iterable<unknown>): Streaks {
  const days: number[] = [];
  for (const date of dates) {
    if (typeof date !== "string" || !date.split("-")[0]) continue;
    days.push(dayNumber(date));
  }
  const runs = dayRuns(days);
  return { currentStreakDays: runs.latestRun, longestStreakDays: runs.longestRun };
}

function rowColor(lookups: LanguageLookups, name: string): string {
  return lookups.languageColors.get(name) ?? hashColor(name, HOME_PALETTE);
}

const percentOf = (part: number, whole: number) => (whole > 0 ? (part / whole) * 100 : 0);

/** Builds the aggregate from the projects that were scanned, in list order. */
export function buildHomeInsights(
  figures: readonly ProjectFigures[],
  ignoredNestedProjects: readonly Project[],
  lookups: LanguageLookups,
): HomeInsights {
  let totalFiles = 0;
  let totalLines = 0;
  let totalComments = 0;
  let totalBlank = 0;
  let totalLinesOfCode = 0;
  let totalTrueCode = 0;
  const languages = new Map<string, Omit<LanguageBreakdownRow, "color">>();
  const dates: unknown[] = [];
  const projectBarRows: ProjectBarRow[] = [];

  for (const { project, scan, commits } of figures) {
    totalFiles += scan.total_files;
    totalLines += scan.total_lines;
    totalComments += scan.total_comments;
    totalBlank += scan.total_blank;
    for (const [name, totals] of Object.entries(scan.languages)) {
      let row = languages.get(name);
      if (!row) {
        row = { name, files: 0, total: 0, code: 0, comment: 0, blank: 0 };
        languages.set(name, row);
      }
      row.files += totals.files;
      row.total += totals.total;
      row.code += totals.code;
      row.comment += totals.comment;
      row.blank += totals.blank;
    }
    // Read off the columns, in file order: no record per file, whatever the scan's size.
    const { count, lines, code, language, languages: names } = scan.columns;
    const isCode = names.map((name) => lookups.languageCategories.get(name) === "code");
    for (let i = 0; i < count; i++) {
      if (!isCode[language[i]]) continue;
      totalLinesOfCode += lines[i];
      totalTrueCode += code[i];
    }
    for (const commit of commits) dates.push(commit?.date);
    projectBarRows.push({ name: project.name, shortName: shortName(project.name), totalLines: scan.total_lines });
  }

  // Array sort is stable: ties keep list order and first appearance.
  projectBarRows.sort((a, b) => b.totalLines - a.totalLines);
  const languageBreakdownRows = [...languages.values()]
    .map((row) => ({ ...row, color: rowColor(lookups, row.name) }))
    .sort((a, b) => b.total - a.total);

  return {
    consideredProjects: figures.map(({ project }) => ({ id: project.id, name: project.name, path: project.path })),
    ignoredNestedProjects: ignoredNestedProjects.map((p) => ({ id: p.id, name: p.name, path: p.path })),
    totalFiles,
    totalLines,
    totalLinesOfCode,
    totalTrueCode,
    averageCommentPercentage: percentOf(totalComments, totalLines),
    averageBlankPercentage: percentOf(totalBlank, totalLines),
    mainLanguage: languageBreakdownRows[0]?.name ?? "N/A",
    ...commitStreaks(dates),
    languagePieRows: languageBreakdownRows
      .slice(0, PIE_ROWS)
      .map(({ name, total, color }) => ({ name, value: total, color })),
    projectBarRows,
    languageBreakdownRows,
  };
}

const isNumber = (value: unknown) => typeof value === "number" && Number.isFinite(value);
const isRecordList = (value: unknown, keys: readonly string[]) =>
  Array.isArray(value) && value.every((row) => row !== null && typeof row === "object" && keys.every((k) => k in row));

/**
 * Whether a stored payload has the aggregate's shape, so that a payload written
 * by another version of the page is never shown half-read.
 */
export function isHomeInsights(value: unknown): value is HomeInsights {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return false;
  const v = value as Record<string, unknown>;
  return (
    isRecordList(v.consideredProjects, ["id", "name", "path"]) &&
    isRecordList(v.ignoredNestedProjects, ["id", "name", "path"]) &&
    [
      "totalFiles",
      "totalLines",
      "totalLinesOfCode",
      "totalTrueCode",
      "averageCommentPercentage",
      "averageBlankPercentage",
      "currentStreakDays",
      "longestStreakDays",
    ].every((k) => isNumber(v[k])) &&
    typeof v.mainLanguage === "string" &&
    isRecordList(v.languagePieRows, ["name", "value", "color"]) &&
    isRecordList(v.projectBarRows, ["name", "shortName", "totalLines"]) &&
    isRecordList(v.languageBreakdownRows, ["name", "files", "total", "code", "comment", "blank", "color"])
  );
}
