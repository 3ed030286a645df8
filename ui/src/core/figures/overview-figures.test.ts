import { describe, expect, it } from "vitest";
import { buildLookups } from "@/core/languages";
import {
  codeDistributionData,
  codeLanguageData,
  EMPTY_LOOKUPS,
  languageBreakdownData,
  overviewFigures,
  summaryRows,
  topMetrics,
} from "./overview-figures";
import { catalog, scanOf } from "@/test/scan-fixtures";

// Go: 2 files, 100 + 40 lines; JSON: 1 file of 300 lines (all code); Markdown: 2 files.
const mixed = scanOf([
  ["/p/main.go", "Go", 100, 20, 10],
  ["/p/package.json", "JSON", 300],
  ["/p/README.md", "Markdown", 50, 0, 5],
  ["/p/util.go", "Go", 40, 4, 6],
  ["/p/docs/guide.md", "Markdown", 7],
]);

describe("topMetrics", () => {
  it.each([
    {
      name: "code lines count all lines of the code files; the main language may be a config language",
      scan: mixed,
      lookups: catalog,
      expected: { totalFiles: 5, totalLines: 497, totalCode: 140, mainLanguage: "JSON" },
    },
    {
      name: "without a catalog every file is documentation",
      scan: mixed,
      lookups: EMPTY_LOOKUPS,
      expected: { totalFiles: 5, totalLines: 497, totalCode: 0, mainLanguage: "JSON" },
    },
    {
      name: "equal code keeps the first language of the scan",
      scan: scanOf([
        ["a.rs", "Rust", 10],
        ["b.go", "Go", 10],
      ]),
      lookups: catalog,
      expected: { totalFiles: 2, totalLines: 20, totalCode: 20, mainLanguage: "Rust" },
    },
    {
      name: "no language gives N/A",
      scan: scanOf([]),
      lookups: catalog,
      expected: { totalFiles: 0, totalLines: 0, totalCode: 0, mainLanguage: "N/A" },
    },
  ])("$name", ({ scan, lookups, expected }) => {
    expect(topMetrics(scan, lookups)).toEqual(expected);
  });
});

describe("summaryRows", () => {
  const stats = (totalFiles: number, totalLines: number, mean: number, median: number, stdDeviation: number) => ({
    totalFiles,
    totalLines,
    mean,
    median,
    stdDeviation,
  });

  it("gives files, lines, mean, median and population deviation of each scope", () => {
    const rows = summaryRows(mixed, catalog);
    expect(rows.map((r) => [r.key, r.label])).toEqual([
      ["total", "Total"],
      ["code", "Code"],
      ["config", "Config"],
      ["doc", "Doc"],
    ]);
    const all = [100, 300, 50, 40, 7];
    const mean = 497 / 5;
    const deviation = Math.sqrt(all.reduce((s, t) => s + (t - mean) ** 2, 0) / 5);
    const expected = [
      stats(5, 497, mean, 50, deviation),
      stats(2, 140, 70, 70, 30),
      stats(1, 300, 300, 300, 0),
      stats(2, 57, 28.5, 28.5, 21.5),
    ];
    rows.forEach((row, i) => {
      expect(row.totalFiles).toBe(expected[i].totalFiles);
      expect(row.totalLines).toBe(expected[i].totalLines);
      expect(row.mean).toBeCloseTo(expected[i].mean, 10);
      expect(row.median).toBe(expected[i].median);
      expect(row.stdDeviation).toBeCloseTo(expected[i].stdDeviation, 10);
    });
  });

  it("the total row agrees with the scan's own statistics; an empty scope is all zeros", () => {
    const scan = scanOf([
      ["a.go", "Go", 1],
      ["b.go", "Go", 2],
      ["c.go", "Go", 3],
      ["d.go", "Go", 10],
    ]);
    const [total, code, config, doc] = summaryRows(scan, catalog);
    expect(total).toMatchObject({ mean: scan.mean, median: scan.median, stdDeviation: scan.std_dev });
    expect(code.median).toBe(2.5);
    for (const empty of [config, doc]) expect(empty).toMatchObject(stats(0, 0, 0, 0, 0));
  });

  it("without a catalog every file lands in the doc scope", () => {
    const [total, code, config, doc] = summaryRows(mixed, EMPTY_LOOKUPS);
    expect([code.totalFiles, config.totalFiles]).toEqual([0, 0]);
    expect(doc).toMatchObject({
      totalFiles: 5,
      totalLines: 497,
      median: total.median,
      stdDeviation: total.stdDeviation,
    });
  });
});

describe("codeLanguageData", () => {
  it("keeps the seven code languages with the most code lines, largest first", () => {
    const names = ["C", "C++", "Java", "Kotlin", "Swift", "Dart", "Lua", "Elm", "Julia", "R"];
    const lookups = buildLookups([
      ...names.map((name) => ({ name, color: "#000000", category: "code" })),
      { name: "JSON", color: "#111111", category: "config" },
    ]);
    const scan = scanOf([
      ...names.map((name, i): [string, string, number] => [`f${i}`, name, (i + 1) * 10]),
      ["big.json", "JSON", 1000],
    ]);
    const data = codeLanguageData(scan, lookups);
    expect(data.map((d) => d.name)).toEqual(["R", "Julia", "Elm", "Lua", "Dart", "Swift", "Kotlin"]);
    expect(data[0]).toEqual({ name: "R", value: 100, files: 1 });
  });

  it("ranks by code lines, not total lines; equal values keep the scan's order", () => {
    const scan = scanOf([
      ["a.ts", "TypeScript", 100, 80, 10],
      ["b.py", "Python", 30],
      ["c.rs", "Rust", 30],
      ["d.go", "Go", 40],
    ]);
    expect(codeLanguageData(scan, catalog)).toEqual([
      { name: "Go", value: 40, files: 1 },
      { name: "Python", value: 30, files: 1 },
      { name: "Rust", value: 30, files: 1 },
      { name: "TypeScript", value: 10, files: 1 },
    ]);
  });

  it("is empty until the catalog says which languages are code", () => {
    expect(codeLanguageData(mixed, EMPTY_LOOKUPS)).toEqual([]);
  });
});

describe("codeDistributionData", () => {
  it.each([
    {
      name: "sums the code files' code, comment and blank lines",
      lookups: catalog,
      values: [100, 24, 16],
      percentages: [(100 / 140) * 100, (24 / 140) * 100, (16 / 140) * 100],
    },
    {
      name: "no code files give zero values and shares",
      lookups: EMPTY_LOOKUPS,
      values: [0, 0, 0],
      percentages: [0, 0, 0],
    },
  ])("$name", ({ lookups, values, percentages }) => {
    const rows = codeDistributionData(mixed, lookups);
    expect(rows.map((r) => [r.name, r.color])).toEqual([
      ["True code", "#2563EB"],
      ["Comments", "#16A34A"],
      ["Blank", "#9CA3AF"],
    ]);
    expect(rows.map((r) => r.value)).toEqual(values);
    rows.forEach((row, i) => expect(row.percentage).toBeCloseTo(percentages[i], 10));
  });
});

describe("languageBreakdownData", () => {
  it("lists every language by total lines, largest first, equal totals in scan order", () => {
    const scan = scanOf([
      ["a.md", "Markdown", 5],
      ["b.go", "Go", 9],
      ["c.json", "JSON", 5],
      ["d.rs", "Rust", 12],
    ]);
    const data = languageBreakdownData(scan);
    expect(data.map((d) => d.name)).toEqual(["Rust", "Go", "Markdown", "JSON"]);
    expect(data[0].stats).toBe(scan.languages.Rust);
  });
});

describe("overviewFigures", () => {
  it("computes once per scan and catalog", () => {
    const first = overviewFigures(mixed, EMPTY_LOOKUPS);
    expect(overviewFigures(mixed, EMPTY_LOOKUPS)).toBe(first);
    const withCatalog = overviewFigures(mixed, catalog);
    expect(withCatalog).not.toBe(first);
    expect(withCatalog.topMetrics.totalCode).toBe(140);
    expect(overviewFigures(scanOf([["/p/main.go", "Go", 100]]), catalog)).not.toBe(withCatalog);
  });
});
