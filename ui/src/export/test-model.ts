// Small export models for the tests: one with awkward text everywhere and one
// without git data.
import { scanOf, catalog } from "@/test/scan-fixtures";
import { buildExportModel, type ExportModel } from "./model";

export const AWKWARD_COMMITS = [
  {
    commit_oid: "0123456789abcdef0123456789abcdef01234567",
    timestamp: 1704067200,
    date: "2024-01-01",
    additions: 120,
    deletions: 0,
    total_loc: 100,
    loc_by_language: { Go: 60, "C++": 40 },
  },
  {
    commit_oid: "89abcdef0123456789abcdef0123456789abcdef",
    timestamp: -1,
    date: "1969-12-31",
    additions: 3,
    deletions: 25,
    total_loc: 78,
    loc_by_language: {},
  },
];

export const AWKWARD_CONTRIBUTORS = [
  {
    key: "o'brien@example.com",
    pseudo: "O'Brien",
    name: 'Seán "Ó" O\'Brien, Jr.',
    email: "o'brien@example.com",
    commits: 2,
    commit_percentage: 66.66666666666667,
    lines: 95,
    line_percentage: 100,
    lines_per_commit: 47.5,
    first_commit_date: "1969-12-31",
    last_commit_date: "2024-01-01",
  },
  {
    key: "bob & <friends>",
    pseudo: "Bob\nTwo lines",
    name: "Bob & <friends>\u0000",
    email: "",
    commits: 1,
    commit_percentage: 33.333333333333336,
    lines: 0,
    line_percentage: 0,
    lines_per_commit: 0,
    first_commit_date: "2024-01-01",
    last_commit_date: "2024-01-01",
  },
];

const NOW = new Date(Date.UTC(2024, 4, 6, 12, 34, 56, 789));

/** Paths and names with quotes, commas, line breaks, markup characters and non-ASCII letters. */
export function awkwardModel(): ExportModel {
  return buildExportModel({
    scanResult: scanOf([
      ["/w/app, v2/main.go", "Go", 30, 4, 6],
      ['/w/app/say "hi".go', "Go", 12, 0, 2],
      ["/w/app/a&b <c> 'd'.md", "Markdown", 8, 0, 1],
      ["/w/app/naïve/日本.cpp", "C++", 5, 1, 0],
      ["/w/app/two\r\nlines\u0001.py", "Python", 1, 0, 0],
    ]),
    projectName: "Café <&> 'Ops'",
    projectPath: "/w/app",
    commitActivity: AWKWARD_COMMITS,
    contributorsDashboard: { total_commits: 3, total_lines: 95, contributors: AWKWARD_CONTRIBUTORS },
    lookups: catalog,
    now: NOW,
  });
}

/** A folder without git history: files only. */
export function plainModel(): ExportModel {
  return buildExportModel({
    scanResult: scanOf([["/p/run.sh", "Shell", 9, 3, 0]]),
    projectName: "Plain",
    projectPath: "/p",
    commitActivity: undefined,
    contributorsDashboard: undefined,
    lookups: catalog,
    now: NOW,
  });
}
