import { afterEach, describe, expect, it, vi } from "vitest";
import { buildLookups } from "@/core/languages";
import { scanColumnsOf } from "@/core/scan-columns";
import { summarizeColumns, summarizeScan, toScanFile } from "@/core/scan-model";
import type { Project } from "@/core/types";
import { rowCodeTotals, rowsOfAnswer } from "@/test/row-figures";
import { SCAN_ANSWERS } from "@/test/scan-answers";
import { buildHomeInsights, commitStreaks, isHomeInsights, shortName, type ProjectFigures } from "./home-insights";

const lookups = buildLookups([
  { name: "TypeScript", color: "#3178c6", category: "code" },
  { name: "Python", color: "#3572A5", category: "code" },
  { name: "Markdown", color: "#083fa1", category: "doc" },
  { name: "JSON", color: "#292929", category: "config" },
  // In the catalog without a category: not counted as code.
  { name: "Zig", color: "#ec915c" },
]);

const project = (name: string, path = `/code/${name}`): Project => ({ id: path, name, path });

/** A scan from [language, lines, comments, blank] rows. */
const scan = (...rows: [string, number, number, number][]) =>
  summarizeScan(
    rows.map(([language, lines, comments, blank], i) =>
      toScanFile({ path: `f${i}`, language, lines, comments, blank }),
    ),
    1,
  );

const commits = (...dates: unknown[]) => dates.map((date) => ({ date }));

describe("buildHomeInsights", () => {
  const figures: ProjectFigures[] = [
    {
      project: project("web"),
      scan: scan(["TypeScript", 100, 10, 10], ["Markdown", 40, 0, 8], ["TypeScript", 50, 5, 5]),
      commits: commits("2024-01-01", "2024-01-02"),
    },
    {
      project: project("A project name of thirty chars"),
      scan: scan(["Python", 200, 20, 30], ["JSON", 10, 0, 0], ["Mystery", 5, 1, 1], ["Zig", 7, 1, 0]),
      commits: commits("2024-01-02", "2024-01-03", "2024-01-10"),
    },
    { project: project("empty"), scan: scan(), commits: [] },
  ];
  const insights = buildHomeInsights(figures, [project("lib", "/code/web/lib")], lookups);

  it("sums the projects' totals and the code-category files", () => {
    expect(insights).toMatchObject({
      totalFiles: 7,
      totalLines: 412,
      // TypeScript and Python files only: Zig has no category, Mystery is not in the catalog.
      totalLinesOfCode: 350,
      totalTrueCode: 80 + 40 + 150,
      averageCommentPercentage: (37 / 412) * 100,
      averageBlankPercentage: (54 / 412) * 100,
      mainLanguage: "Python",
      currentStreakDays: 1,
      longestStreakDays: 3,
    });
  });

  it("lists the projects: considered in list order, bars by lines with short names", () => {
    expect(insights.consideredProjects.map((p) => p.name)).toEqual(["web", "A project name of thirty chars", "empty"]);
    expect(insights.ignoredNestedProjects).toEqual([project("lib", "/code/web/lib")]);
    expect(insights.projectBarRows).toEqual([
      { name: "A project name of thirty chars", shortName: "A project name of t...", totalLines: 222 },
      { name: "web", shortName: "web", totalLines: 190 },
      { name: "empty", shortName: "empty", totalLines: 0 },
    ]);
  });

  it("adds up the languages of all projects, by total lines, with catalog or palette colours", () => {
    expect(insights.languageBreakdownRows).toEqual([
      { name: "Python", files: 1, total: 200, code: 150, comment: 20, blank: 30, color: "#3572A5" },
      { name: "TypeScript", files: 2, total: 150, code: 120, comment: 15, blank: 15, color: "#3178c6" },
      { name: "Markdown", files: 1, total: 40, code: 32, comment: 0, blank: 8, color: "#083fa1" },
      { name: "JSON", files: 1, total: 10, code: 10, comment: 0, blank: 0, color: "#292929" },
      { name: "Zig", files: 1, total: 7, code: 6, comment: 1, blank: 0, color: "#ec915c" },
      { name: "Mystery", files: 1, total: 5, code: 3, comment: 1, blank: 1, color: "#64748B" },
    ]);
    expect(insights.languagePieRows[0]).toEqual({ name: "Python", value: 200, color: "#3572A5" });
  });

  it("keeps ten pie rows, ties in order of first appearance", () => {
    const many = Array.from(
      { length: 12 },
      (_, i) => [`L${i}`, i < 3 ? 10 : 5, 0, 0] as [string, number, number, number],
    );
    const result = buildHomeInsights([{ project: project("p"), scan: scan(...many), commits: [] }], [], lookups);
    expect(result.languageBreakdownRows.map((r) => r.name)).toEqual(many.map(([name]) => name));
    expect(result.languagePieRows.map((r) => r.name)).toEqual(many.slice(0, 10).map(([name]) => name));
    expect(result.languagePieRows.slice(0, 3).map((r) => r.color)).toEqual(["#EAB308", "#F97316", "#EF4444"]);
  });

  it("has no main language and no percentages without lines", () => {
    const result = buildHomeInsights([{ project: project("p"), scan: scan(), commits: [] }], [], lookups);
    expect(result).toMatchObject({
      totalLines: 0,
      averageCommentPercentage: 0,
      averageBlankPercentage: 0,
      mainLanguage: "N/A",
      currentStreakDays: 0,
      longestStreakDays: 0,
      languagePieRows: [],
      languageBreakdownRows: [],
    });
  });

  it("survives the round trip through the stored payload", () => {
    const stored: unknown = JSON.parse(JSON.stringify(insights));
    expect(isHomeInsights(stored)).toBe(true);
    expect(stored).toEqual(insights);
  });
});

describe("commitStreaks", () => {
  afterEach(() => {
    vi.useRealTimers();
  });

  it.each([
    { dates: ["2024-01-01", "2024-01-02", "2024-01-03", "2024-01-10", "2024-01-11"], current: 2, longest: 3 },
    {
      dates: ["2024-01-11", "2024-01-02", "2024-01-10", "2024-01-01", "2024-01-03", "2024-01-02"],
      current: 2,
      longest: 3,
    },
    { dates: ["2024-01-01", "2024-01-02", "2024-01-03", "2024-01-05"], current: 1, longest: 3 },
    { dates: ["2023-12-31", "2024-01-01", "2024-01-03"], current: 1, longest: 2 },
    { dates: ["2024-02-28", "2024-02-29", "2024-03-01"], current: 3, longest: 3 },
    { dates: ["2024-01-01", "2024-xx-02", "", null, 20240102, "-01-02", "2024-01-02"], current: 2, longest: 2 },
    { dates: [], current: 0, longest: 0 },
  ])("$dates -> current $current, longest $longest", ({ dates, current, longest }) => {
    expect(commitStreaks(dates)).toEqual({ currentStreakDays: current, longestStreakDays: longest });
  });

  it("counts back from the latest commit day whatever today is", () => {
    const dates = ["2024-01-01", "2024-01-02", "2024-01-03", "2024-01-10", "2024-01-11"];
    for (const today of ["2024-01-11T12:00:00Z", "2024-01-12T00:00:01Z", "2031-06-30T23:00:00Z"]) {
      vi.useFakeTimers({ now: new Date(today) });
      expect(commitStreaks(dates)).toEqual({ currentStreakDays: 2, longestStreakDays: 3 });
    }
  });
});

describe("shortName", () => {
  it.each([
    ["app", "app"],
    ["a".repeat(22), "a".repeat(22)],
    ["a".repeat(23), `${"a".repeat(19)}...`],
    ["A project name of thirty chars", "A project name of t..."],
    ["🚀".repeat(23), `${"🚀".repeat(19)}...`],
  ])("%j -> %j", (name, expected) => {
    expect(shortName(name)).toBe(expected);
  });
});

describe("isHomeInsights", () => {
  it.each([null, [], "text", 3, {}, { consideredProjects: [] }])("refuses %j", (value) => {
    expect(isHomeInsights(value)).toBe(false);
  });
});

describe.each(SCAN_ANSWERS)("code lines of $name: columns and records agree", { timeout: 60_000 }, ({ answer }) => {
  it("sums the code languages' lines and code lines", () => {
    const scan = summarizeColumns(scanColumnsOf(answer), 0);
    const insights = buildHomeInsights([{ project: project("P"), scan, commits: [] }], [], lookups);
    const { totalLinesOfCode, totalTrueCode } = insights;
    expect({ totalLinesOfCode, totalTrueCode }).toStrictEqual(rowCodeTotals(rowsOfAnswer(answer), lookups));
  });
});
