// Small export models for the report tests: a project with git history, one without,
// and one whose names carry every character the formats treat specially.
import type { ReportContributor, ReportModel } from "./report-model";

const contributor = (pseudo: string, extra: Partial<ReportContributor> = {}): ReportContributor => ({
  pseudo,
  name: `${pseudo} Name`,
  email: `${pseudo.toLowerCase()}@example.com`,
  commits: 10,
  commit_percentage: 50,
  lines: 1000,
  line_percentage: 50,
  lines_per_commit: 100,
  first_commit_date: "2024-01-01",
  last_commit_date: "2024-03-01",
  ...extra,
});

const PALETTE = ["#2563EB", "#10B981", "#F59E0B", "#EF4444"];

function withContributors(list: ReportContributor[]): ReportModel["visual"]["contributors"] {
  return {
    totalCommits: list.reduce((sum, c) => sum + c.commits, 0),
    totalLines: list.reduce((sum, c) => sum + c.lines, 0),
    contributors: list,
    mainContributor: list[0],
    pieSlices: list.map((c, k) => ({
      label: c.pseudo,
      lines: c.lines,
      percentage: c.line_percentage,
      color: PALETTE[k % 4],
    })),
  };
}

const stats = (files: number, total: number, code: number, comment: number, blank: number) => ({
  files,
  total,
  code,
  comment,
  blank,
  percentage: 0,
});

export function modelWithGit(): ReportModel {
  return {
    projectName: "my_app",
    generatedAtIso: "2024-05-06T12:34:56.789Z",
    visual: {
      overview: {
        topMetrics: { totalFiles: 1234, totalLines: 56789, totalCode: 45000.4, mainLanguage: "TypeScript" },
        summaryRows: [
          { label: "Total", totalFiles: 1234, totalLines: 56789, mean: 46.02, median: 30.5, stdDeviation: 12.25 },
          { label: "Code", totalFiles: 1000, totalLines: 45000, mean: 45, median: 30, stdDeviation: 10 },
          { label: "Config", totalFiles: 200, totalLines: 10000, mean: 50, median: 40, stdDeviation: 5 },
          { label: "Doc", totalFiles: 34, totalLines: 1789, mean: 52.6, median: 50, stdDeviation: 2 },
        ],
        codeLanguageData: [
          { name: "TypeScript", value: 35000, files: 800 },
          { name: "Go", value: 5000, files: 200 },
        ],
        codeDistributionData: [
          { name: "True code", value: 40000, percentage: 87.5, color: "#2563EB" },
          { name: "Comments", value: 3000, percentage: 6.5, color: "#16A34A" },
          { name: "Blank", value: 2750, percentage: 6, color: "#9CA3AF" },
        ],
        languageBreakdownData: [
          { name: "TypeScript", stats: stats(800, 40000, 35000, 3000, 2000) },
          { name: "Go", stats: stats(200, 5000, 5000, 0, 0) },
        ],
      },
      evolution: {
        generalStats: {
          snapshots: 3,
          activeDays: 3,
          activeWeeks: 2,
          ageDays: 60,
          cumulatedAdditions: 1500,
          cumulatedDeletions: 200,
        },
        allTimeStats: { peakLoc: 1300, biggestBump: 1000, longestStreakDays: 2, longestInactivityDays: 58 },
        locPoints: [
          { label: "#1", totalLoc: 1000 },
          { label: "#2", totalLoc: 1200 },
          { label: "#3", totalLoc: 1300.4 },
        ],
        weeklyChanges: [
          { week: "2024-01-01", additions: 1200, deletions: 0 },
          { week: "2024-02-26", additions: 300, deletions: 400 },
        ],
        dailyChanges: [
          { date: "2024-01-01", additions: 1000, deletions: 0 },
          { date: "2024-01-02", additions: 200, deletions: 0 },
          { date: "2024-03-01", additions: 300, deletions: 400 },
        ],
      },
      contributors: withContributors([
        contributor("Alice", {
          commits: 2,
          commit_percentage: 66.66666,
          lines: 1200,
          line_percentage: 12.5,
          lines_per_commit: 600,
        }),
        contributor("O'Brien", {
          email: "",
          commits: 1,
          commit_percentage: 33.3,
          lines: 100,
          line_percentage: 87.5,
          lines_per_commit: 100,
        }),
      ]),
    },
  };
}

export function modelWithoutGit(): ReportModel {
  const model = modelWithGit();
  return {
    ...model,
    projectName: "My App",
    visual: {
      ...model.visual,
      evolution: {
        generalStats: {
          snapshots: 0,
          activeDays: 0,
          activeWeeks: 0,
          ageDays: 0,
          cumulatedAdditions: 0,
          cumulatedDeletions: 0,
        },
        allTimeStats: { peakLoc: 0, biggestBump: 0, longestStreakDays: 0, longestInactivityDays: 0 },
        locPoints: [],
        weeklyChanges: [],
        dailyChanges: [],
      },
      contributors: withContributors([]),
    },
  };
}

/** Every character that LaTeX, XML, HTML or Markdown treat specially, and some that are merely unusual. */
export const SPECIAL = `\\ _ % & # $ { } ^ ~ < > " ' | [x] * \` Zoë`;

export function modelWithSpecialNames(): ReportModel {
  const model = modelWithGit();
  const overview = model.visual.overview;
  return {
    ...model,
    projectName: `[${SPECIAL}]`,
    generatedAtIso: `${model.generatedAtIso} ${SPECIAL}`,
    visual: {
      ...model.visual,
      overview: {
        ...overview,
        topMetrics: { ...overview.topMetrics, mainLanguage: SPECIAL },
        codeLanguageData: [{ name: `[${SPECIAL}`, value: 10, files: 1 }, ...overview.codeLanguageData],
        languageBreakdownData: [
          ...overview.languageBreakdownData,
          { name: `[${SPECIAL}`, stats: stats(1, 10, 10, 0, 0) },
        ],
      },
      contributors: withContributors([
        contributor(`[${SPECIAL}]`, { name: SPECIAL, email: `${SPECIAL}@x` }),
        contributor(`[bot] ${SPECIAL}`, { first_commit_date: SPECIAL }),
        contributor("O'Brien"),
      ]),
    },
  };
}

// One name per script, with its LaTeX text: what T1 holds stays, Greek and Cyrillic runs switch encoding,
// every other character is its code point.
export const NAMES_BY_SCRIPT = [
  { script: "Latin with diacritics", name: "Zoë Łukasiewicz-Øster", latex: "Zoë Łukasiewicz-Øster" },
  {
    script: "Greek",
    name: "Αλέξης Παπαδόπουλος",
    latex: "{\\fontencoding{LGR}\\selectfont Αλέξης Παπαδόπουλος}",
  },
  {
    script: "Cyrillic",
    name: "Ёлка Иванова_2",
    latex: "{\\fontencoding{T2A}\\selectfont Ёлка Иванова}\\_2",
  },
  { script: "Han", name: "李小龙", latex: "\\texttt{U+674E}\\texttt{U+5C0F}\\texttt{U+9F99}" },
  { script: "Hangul", name: "엄정화", latex: "\\texttt{U+C5C4}\\texttt{U+C815}\\texttt{U+D654}" },
  { script: "Arabic", name: "سلمى", latex: "\\texttt{U+0633}\\texttt{U+0644}\\texttt{U+0645}\\texttt{U+0649}" },
  { script: "Devanagari", name: "अनु", latex: "\\texttt{U+0905}\\texttt{U+0928}\\texttt{U+0941}" },
  { script: "emoji", name: "dev 🚀", latex: "dev \\texttt{U+1F680}" },
  {
    script: "mixed, with a combining accent",
    name: "Ivan Иван Ἀθηνᾶ e\u0301",
    latex: "Ivan {\\fontencoding{T2A}\\selectfont Иван }{\\fontencoding{LGR}\\selectfont Ἀθηνᾶ }é",
  },
];

/** A project whose contributors are named in every script of NAMES_BY_SCRIPT, the project itself in Greek. */
export function modelWithNamesInEveryScript(): ReportModel {
  const model = modelWithGit();
  const overview = model.visual.overview;
  return {
    ...model,
    projectName: "Ἀθηνᾶ · Кириллица",
    visual: {
      ...model.visual,
      overview: { ...overview, topMetrics: { ...overview.topMetrics, mainLanguage: "李小龙 🚀" } },
      contributors: withContributors(
        NAMES_BY_SCRIPT.map(({ name }, k) => contributor(name, { name, email: k % 2 ? "" : `${k}@x`, lines: 100 - k })),
      ),
    },
  };
}
