import { describe, expect, it } from "vitest";
import { categoryOf, type LanguageLookups } from "@/core/languages";
import { scanColumnsOf } from "@/core/scan-columns";
import { summarizeColumns, summarizeScan, type ScanFile } from "@/core/scan-model";
import { EMPTY_LOOKUPS } from "@/core/figures/overview-figures";
import { filesByTotal } from "@/core/figures/file-order";
import { byTotal, rowsOfAnswer } from "@/test/row-figures";
import { SCAN_ANSWERS } from "@/test/scan-answers";
import { catalog, scanOf } from "@/test/scan-fixtures";
import {
  displayedPath,
  EXPLORER_ROW_LIMIT,
  filesExplorerRows,
  languageChoices,
  type ExplorerFilter,
} from "./files-explorer";
import { sizeAlert } from "./size-alert";

const project = scanOf([
  ["/Home/Dev/App/src/Main.go", "Go", 600],
  ["/Home/Dev/App/src/util.go", "Go", 12],
  ["/Home/Dev/App/config/settings.JSON", "JSON", 1001],
  ["/Home/Dev/App/README.md", "Markdown", 40],
  ["/Home/Dev/App/src/api.ts", "TypeScript", 120],
]);

const paths = (rows: { path: string }[]) => rows.map((r) => r.path.replace("/Home/Dev/App/", ""));

describe("filesExplorerRows", () => {
  it.each([
    {
      name: "no filter: every file, largest first",
      filter: { language: "", search: "" },
      expected: ["config/settings.JSON", "src/Main.go", "src/api.ts", "README.md", "src/util.go"],
    },
    {
      name: "a language keeps exactly its files",
      filter: { language: "Go", search: "" },
      expected: ["src/Main.go", "src/util.go"],
    },
    { name: "a language of no file keeps nothing", filter: { language: "Rust", search: "" }, expected: [] },
    { name: "search ignores case", filter: { language: "", search: "MAIN" }, expected: ["src/Main.go"] },
    {
      name: "search matches the folders above the project too",
      filter: { language: "", search: "home/dev" },
      expected: ["config/settings.JSON", "src/Main.go", "src/api.ts", "README.md", "src/util.go"],
    },
    {
      name: "search and language together",
      filter: { language: "Go", search: "/src/" },
      expected: ["src/Main.go", "src/util.go"],
    },
    {
      name: "search text of another case in the path",
      filter: { language: "", search: ".json" },
      expected: ["config/settings.JSON"],
    },
  ])("$name", ({ filter, expected }) => {
    expect(paths(filesExplorerRows(project, catalog, filter))).toEqual(expected);
  });

  it("carries the counts and the size alert of each file", () => {
    const rows = filesExplorerRows(project, catalog);
    expect(rows[0]).toEqual({
      path: "/Home/Dev/App/config/settings.JSON",
      language: "JSON",
      total: 1001,
      code: 1001,
      comment: 0,
      blank: 0,
      alert: { level: "high", label: "Config file > 1000 lines" },
    });
    expect(rows.map((r) => r.alert?.level ?? null)).toEqual(["high", "high", null, null, "low"]);
    // Without a catalog every file is documentation: none of these is long enough for an alert.
    expect(filesExplorerRows(project, EMPTY_LOOKUPS).every((r) => r.alert === null)).toBe(true);
  });

  it("lists the 100 largest of 250 files, after filtering", () => {
    const rows: [string, string, number][] = Array.from({ length: 250 }, (_, i) => [
      `/p/f${i}.${i % 2 ? "go" : "rs"}`,
      i % 2 ? "Go" : "Rust",
      (i * 37) % 101,
    ]);
    const scan = scanOf(rows);
    const largest = (language?: string) =>
      rows
        .map(([path, lang, total], index) => ({ path, lang, total, index }))
        .filter((r) => !language || r.lang === language)
        .sort((a, b) => b.total - a.total || a.index - b.index)
        .slice(0, EXPLORER_ROW_LIMIT)
        .map((r) => r.path);
    const all = filesExplorerRows(scan, catalog);
    expect(all).toHaveLength(100);
    expect(all.map((r) => r.path)).toEqual(largest());
    expect(filesExplorerRows(scan, catalog, { language: "Go", search: "" }).map((r) => r.path)).toEqual(largest("Go"));
  });
});

describe("filesExplorerRows on many files", () => {
  // 6,000 files: searches that fill the list among the largest files and searches
  // whose few matches lie further down must both give the brute-force answer.
  const rows: [string, string, number][] = Array.from({ length: 6000 }, (_, i) => [
    `/Repo/${i % 3 ? "src" : "Docs"}/Part${i % 40}/file${i}.${i % 2 ? "go" : "md"}`,
    i % 2 ? "Go" : "Markdown",
    (i * 7919) % 1000,
  ]);
  const scan = scanOf(rows);
  const bruteForce = (language: string, search: string) =>
    rows
      .map(([path, lang, total], index) => ({ path, lang, total, index }))
      .filter((r) => (!language || r.lang === language) && r.path.toLowerCase().includes(search.toLowerCase()))
      .sort((a, b) => b.total - a.total || a.index - b.index)
      .slice(0, EXPLORER_ROW_LIMIT)
      .map((r) => r.path);

  it.each([
    { language: "", search: "SRC/" },
    { language: "", search: "file59" },
    { language: "Go", search: "file59" },
    { language: "", search: "docs/part7/" },
    { language: "Markdown", search: "/part1" },
    { language: "", search: "file5999.go" },
    // A few matches further down, "file5555" holding the text twice.
    { language: "", search: "555" },
    { language: "", search: "nothing like this" },
    { language: "", search: "\0" },
  ])("language $language, search $search", ({ language, search }) => {
    expect(filesExplorerRows(scan, catalog, { language, search }).map((r) => r.path)).toEqual(
      bruteForce(language, search),
    );
  });
});

describe("filesByTotal", () => {
  const scanWithTotals = (totals: number[]) =>
    summarizeScan(
      totals.map((total, i): ScanFile => ({ path: `f${i}`, language: "Go", total, code: 0, comment: 0, blank: 0 })),
      0,
    );

  it.each([
    { name: "whole totals", totals: [3, 9, 3, 0, 9, 1], order: [1, 4, 0, 2, 5, 3] },
    {
      name: "fractional totals take the slower path with the same order",
      totals: [3, 9.5, 3, 0, 9.5, 1],
      order: [1, 4, 0, 2, 5, 3],
    },
    { name: "totals too large for exact keys", totals: [2 ** 52, 1, 2 ** 52], order: [0, 2, 1] },
    { name: "no files", totals: [], order: [] },
  ])("$name", ({ totals, order }) => {
    expect([...filesByTotal(scanWithTotals(totals))]).toEqual(order);
  });
});

describe("displayedPath", () => {
  it.each([
    { path: "/home/u/app/src/a.ts", root: "/home/u/app", shown: "src/a.ts" },
    { path: "C:\\Work\\App\\src\\a.ts", root: "C:\\Work\\App", shown: "src\\a.ts" },
    { path: "/home/u/app//src/a.ts", root: "/home/u/app", shown: "/src/a.ts" },
    { path: "/home/u/app/src/a.ts", root: "/home/u/app/", shown: "src/a.ts" },
    { path: "/elsewhere/a.ts", root: "/home/u/app", shown: "/elsewhere/a.ts" },
    { path: "/home/u/App/a.ts", root: "/home/u/app", shown: "/home/u/App/a.ts" },
    { path: "/home/u/app/a.ts", root: "", shown: "/home/u/app/a.ts" },
  ])("$path under $root → $shown", ({ path, root, shown }) => {
    expect(displayedPath(path, root)).toBe(shown);
  });
});

describe("languageChoices", () => {
  it("sorts the scan's languages locale-aware, not by code unit", () => {
    const scan = scanOf([
      ["a", "reStructuredText", 1],
      ["b", "Zsh", 1],
      ["c", "C#", 1],
      ["d", "Ćpp", 1],
      ["e", "C", 1],
      ["f", "apex", 1],
    ]);
    expect(languageChoices(scan)).toEqual(["apex", "C", "C#", "Ćpp", "reStructuredText", "Zsh"]);
  });
});

/** The explorer's rows from one record per file: all of them walked by total, the first hundred that pass. */
function rowExplorerRows(files: readonly ScanFile[], lookups: LanguageLookups, filter: ExplorerFilter) {
  const search = filter.search.toLowerCase();
  const picked: ScanFile[] = [];
  for (const i of byTotal(files)) {
    const file = files[i];
    if (filter.language && file.language !== filter.language) continue;
    if (!file.path.toLowerCase().includes(search)) continue;
    picked.push(file);
    if (picked.length === EXPLORER_ROW_LIMIT) break;
  }
  return picked.map(({ path, language, total, code, comment, blank }) => ({
    ...{ path, language, total, code, comment, blank },
    alert: sizeAlert(categoryOf(lookups, language), total),
  }));
}

const FILTERS: ExplorerFilter[] = [
  { language: "", search: "" },
  { language: "Go", search: "" },
  { language: "Nope", search: "" },
  { language: "", search: "FILE1" },
  // Found only far down the order by total: the search over all paths.
  { language: "", search: "file19999" },
  { language: "", search: "/app/" },
  { language: "Go", search: "module3" },
  { language: "", search: "zqx" },
  // Runs from the end of one path into the next: no file.
  { language: "", search: "x/home" },
];

describe.each(SCAN_ANSWERS)(
  "the explorer over $name: columns and records agree",
  { timeout: 120_000 },
  ({ answer }) => {
    const scan = summarizeColumns(scanColumnsOf(answer), 0);
    const files = rowsOfAnswer(answer);
    it.each([
      { name: "the catalog", lookups: catalog },
      { name: "no catalog", lookups: EMPTY_LOOKUPS },
    ])("with $name", ({ lookups }) => {
      for (const filter of FILTERS) {
        expect(filesExplorerRows(scan, lookups, filter), JSON.stringify(filter)).toStrictEqual(
          rowExplorerRows(files, lookups, filter),
        );
      }
    });
  },
);
