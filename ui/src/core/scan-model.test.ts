import { describe, expect, it } from "vitest";
import { scanFilesOf } from "./scan-columns";
import { runScan, summarizeScan, toScanFile, totalsStatistics } from "./scan-model";
import type { FileStats } from "./types";

describe("toScanFile", () => {
  it.each([
    {
      name: "plain counts",
      stats: { path: "a.ts", language: "TypeScript", lines: 10, comments: 2, blank: 3 },
      code: 5,
      total: 10,
    },
    {
      name: "comments and blanks above lines never give negative code",
      stats: { path: "b", language: "C", lines: 4, comments: 3, blank: 3 },
      code: 0,
      total: 4,
    },
    { name: "missing counts read as 0", stats: { path: "c", language: "C" }, code: 0, total: 0 },
    {
      name: "non-numeric counts read as 0",
      stats: { path: "d", language: "C", lines: "12", comments: null, blank: NaN },
      code: 0,
      total: 0,
    },
  ])("$name", ({ stats, code, total }) => {
    const file = toScanFile(stats as FileStats);
    expect(file.code).toBe(code);
    expect(file.total).toBe(total);
    expect(file.path).toBe(stats.path);
  });
});

describe("totalsStatistics", () => {
  it.each([
    { totals: [], mean: 0, median: 0, std_dev: 0 },
    { totals: [7], mean: 7, median: 7, std_dev: 0 },
    { totals: [1, 2, 3, 10], mean: 4, median: 2.5, std_dev: Math.sqrt(12.5) },
    { totals: [2, 4, 4, 4, 5, 5, 7, 9], mean: 5, median: 4.5, std_dev: 2 },
    {
      totals: [10, 1, 3],
      mean: 14 / 3,
      median: 3,
      std_dev: Math.sqrt(((10 - 14 / 3) ** 2 + (1 - 14 / 3) ** 2 + (3 - 14 / 3) ** 2) / 3),
    },
  ])("totals $totals", ({ totals, mean, median, std_dev }) => {
    const stats = totalsStatistics(totals);
    expect(stats.mean).toBeCloseTo(mean, 12);
    expect(stats.median).toBe(median);
    expect(stats.std_dev).toBeCloseTo(std_dev, 12);
  });

  it("sorts numerically, not as text", () => {
    expect(totalsStatistics([100, 9, 20]).median).toBe(20);
  });
});

describe("summarizeScan", () => {
  const rows: FileStats[] = [
    { path: "src/a.ts", language: "TypeScript", lines: 100, comments: 10, blank: 10 },
    { path: "README.md", language: "Markdown", lines: 50, comments: 0, blank: 5 },
    { path: "src/b.ts", language: "TypeScript", lines: 50, comments: 5, blank: 5 },
  ];

  it("sums totals, per-language totals and percentages", () => {
    const result = summarizeScan(rows.map(toScanFile), 12.5);
    expect(result).toMatchObject({
      total_files: 3,
      total_lines: 200,
      total_code: 80 + 45 + 40,
      total_comments: 15,
      total_blank: 20,
      comment_percentage: 7.5,
      code_percentage: 82.5,
      duration_ms: 12.5,
    });
    expect(Object.keys(result.languages)).toEqual(["TypeScript", "Markdown"]);
    expect(result.languages.TypeScript).toEqual({
      files: 2,
      total: 150,
      blank: 15,
      comment: 15,
      code: 120,
      percentage: 75,
    });
    expect(result.languages.Markdown.percentage).toBe(25);
    expect(scanFilesOf(result.columns).map((f) => f.path)).toEqual(["src/a.ts", "README.md", "src/b.ts"]);
  });

  it("an empty folder gives zeros everywhere", () => {
    const result = summarizeScan([], 0);
    expect(result).toMatchObject({
      total_files: 0,
      total_lines: 0,
      total_code: 0,
      total_comments: 0,
      total_blank: 0,
      comment_percentage: 0,
      code_percentage: 0,
      mean: 0,
      median: 0,
      std_dev: 0,
    });
    expect(result.languages).toEqual({});
  });

  it("files without lines give 0 percentages, not NaN", () => {
    const result = summarizeScan([toScanFile({ path: "empty.txt", language: "Text", lines: 0 })], 0);
    expect(result.languages.Text.percentage).toBe(0);
    expect(result.comment_percentage).toBe(0);
  });

  it("keeps a language named like an object property as data", () => {
    const result = summarizeScan([toScanFile({ path: "x", language: "constructor", lines: 3 })], 0);
    expect(result.languages.constructor).toMatchObject({ files: 1, total: 3 });
    expect(JSON.parse(JSON.stringify(result.languages))).toEqual({ constructor: result.languages.constructor });
  });
});

describe("runScan", () => {
  it("asks for the folder and treats a missing answer as an empty list", async () => {
    const asked: string[] = [];
    const result = await runScan("/p", async (path) => {
      asked.push(path);
      return null;
    });
    expect(asked).toEqual(["/p"]);
    expect(result.total_files).toBe(0);
    expect(result.duration_ms).toBeGreaterThanOrEqual(0);
  });

  it("passes a failing scan on", async () => {
    await expect(runScan("/p", async () => Promise.reject(new Error("boom")))).rejects.toThrow("boom");
  });
});
