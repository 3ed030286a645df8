// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { parseSvg, textsOf } from "@/test/parse-svg";
import { markdownReport } from "./markdown-report";
import { modelWithGit, modelWithoutGit, modelWithSpecialNames } from "./report-fixtures";

const IMAGE = /^!\[([^\]]*)\]\(data:image\/svg\+xml;utf8,([^()\s]*)\)$/;

/** The report with every image's data address shortened to "…". */
const withoutAddresses = (text: string) => text.split("\n").map((line) => line.replace(IMAGE, "![$1](…)"));

function images(text: string): Map<string, SVGSVGElement> {
  const found = new Map<string, SVGSVGElement>();
  for (const line of text.split("\n")) {
    const match = IMAGE.exec(line);
    if (match) found.set(match[1], parseSvg(decodeURIComponent(match[2])));
  }
  return found;
}

describe("markdownReport", () => {
  it("writes a project without git line by line, ending with its last table", () => {
    const text = markdownReport(modelWithoutGit());
    expect(withoutAddresses(text)).toEqual([
      "# My App - Visual Export",
      "",
      "Generated at: 2024-05-06T12:34:56.789Z",
      "",
      "## Overview",
      "",
      "| Metric | Value |",
      "| --- | --- |",
      "| Total files | 1,234 |",
      "| Total lines | 56,789 |",
      "| Total code | 45,000 |",
      "| Main language | TypeScript |",
      "",
      "### Global Statistics",
      "",
      "| Scope | Total files | Total lines | Mean | Median | Std dev |",
      "| --- | --- | --- | --- | --- | --- |",
      "| Total | 1,234 | 56,789 | 46.0 | 30.5 | 12.3 |",
      "| Code | 1,000 | 45,000 | 45.0 | 30.0 | 10.0 |",
      "| Config | 200 | 10,000 | 50.0 | 40.0 | 5.0 |",
      "| Doc | 34 | 1,789 | 52.6 | 50.0 | 2.0 |",
      "",
      "### Code Language Distribution",
      "",
      "| Language | Files | Code lines | Share |",
      "| --- | --- | --- | --- |",
      "| TypeScript | 800 | 35,000 | 87.5% |",
      "| Go | 200 | 5,000 | 12.5% |",
      "",
      "### Code Line Distribution",
      "",
      "| Segment | Lines | Share | Color |",
      "| --- | --- | --- | --- |",
      "| True code | 40,000 | 87.5% | #2563EB |",
      "| Comments | 3,000 | 6.5% | #16A34A |",
      "| Blank | 2,750 | 6.0% | #9CA3AF |",
      "",
      "### Language Breakdown",
      "",
      "| Language | Files | Total | Code | Comments | Blank |",
      "| --- | --- | --- | --- | --- | --- |",
      "| TypeScript | 800 | 40,000 | 35,000 | 3,000 | 2,000 |",
      "| Go | 200 | 5,000 | 5,000 | 0 | 0 |",
      "",
      "### Overview Charts",
      "",
      "![Code Languages Distribution](…)",
      "",
      "![Code Line Distribution](…)",
      "",
      "## Evolution",
      "",
      "| Metric | Value |",
      "| --- | --- |",
      "| Snapshots | 0 |",
      "| Active weeks | 0 |",
      "| Active days | 0 |",
      "| Age (days) | 0 |",
      "| Cumulated additions | 0 |",
      "| Cumulated deletions | 0 |",
      "| Peak LOC | 0 |",
      "| Biggest bump | 0 |",
      "| Longest streak (days) | 0 |",
      "| Longest inactivity (days) | 0 |",
      "",
      "### Weekly Changes",
      "",
      "| Week | Additions | Deletions | Net |",
      "| --- | --- | --- | --- |",
      "",
      "### Daily Changes (last 30 points)",
      "",
      "| Date | Additions | Deletions |",
      "| --- | --- | --- |",
      "",
      "### Lines of Code Evolution (chart)",
      "",
      "![LOC Evolution](…)",
      "",
      "### Weekly Net Changes (chart)",
      "",
      "![Weekly Net Changes](…)",
      "",
      "## Contributors",
      "",
      "| Metric | Value |",
      "| --- | --- |",
      "| Total commits | 0 |",
      "| Total lines | 0 |",
      "| Contributors | 0 |",
      "",
      "",
      "### LOC Share (chart)",
      "",
      "![Contributors LOC](…)",
      "",
      "| Contributor | Commits | Commit % | Lines | Line % | Lines/commit | First commit | Last commit |",
      "| --- | --- | --- | --- | --- | --- | --- | --- |",
    ]);
    const charts = images(text);
    for (const name of ["LOC Evolution", "Weekly Net Changes", "Contributors LOC"])
      expect(textsOf(charts.get(name)!)).toEqual(["No data"]);
  });

  it("writes the main contributor and the contributors of a project with git", () => {
    const lines = withoutAddresses(markdownReport(modelWithGit()));
    const mainAt = lines.indexOf("### Main Contributor");
    expect(lines.slice(mainAt, mainAt + 9)).toEqual([
      "### Main Contributor",
      "",
      "| Pseudo | Name | Email | Commits | Commit % | Lines | Line % |",
      "| --- | --- | --- | --- | --- | --- | --- |",
      "| Alice | Alice Name | alice@example.com | 2 | 66.7% | 1,200 | 12.5% |",
      "",
      "",
      "### LOC Share (chart)",
      "",
    ]);
    expect(lines.slice(-2)).toEqual([
      "| Alice | 2 | 66.7% | 1,200 | 12.5% | 600.0 | 2024-01-01 | 2024-03-01 |",
      "| O'Brien | 1 | 33.3% | 100 | 87.5% | 100.0 | 2024-01-01 | 2024-03-01 |",
    ]);
    expect(lines).toEqual(expect.arrayContaining(["| 2024-02-26 | 300 | 400 | -100 |", "| 2024-03-01 | 300 | 400 |"]));
  });

  it("embeds the charts as data addresses that decode back to the vector documents", () => {
    const charts = images(markdownReport(modelWithGit()));
    expect([...charts.keys()]).toEqual([
      "Code Languages Distribution",
      "Code Line Distribution",
      "LOC Evolution",
      "Weekly Net Changes",
      "Contributors LOC",
    ]);
    expect(textsOf(charts.get("Code Languages Distribution")!)).toEqual([
      "Code Languages Distribution",
      "TypeScript",
      "Go",
    ]);
    expect(charts.get("LOC Evolution")!.getElementsByTagName("circle")).toHaveLength(3);
    expect(charts.get("Weekly Net Changes")!.getElementsByTagName("rect")).toHaveLength(3);
    // Slice labels without percentages.
    expect(textsOf(charts.get("Contributors LOC")!)).toEqual(["Contributor LOC Share", "Alice", "O'Brien"]);
  });

  it("keeps a | inside a cell from opening a column", () => {
    const lines = markdownReport(modelWithSpecialNames()).split("\n");
    const row = lines.find((line) => line.startsWith("| Main language |"))!;
    expect(row).toBe("| Main language | \\ _ % & # $ { } ^ ~ < > \" ' \\| [x] * ` Zoë |");
    expect(row.split(/(?<!\\)\|/)).toHaveLength(4);
    images(lines.join("\n"));
  });

  // Several pipes in one cell: escaping only the first one would open columns.
  it.each([
    { name: "|a|b||c|", escaped: "\\|a\\|b\\|\\|c\\|" },
    { name: "x | y | z", escaped: "x \\| y \\| z" },
  ])("escapes every | of $name", ({ name, escaped }) => {
    const model = modelWithSpecialNames();
    model.visual.overview.topMetrics.mainLanguage = name;
    const lines = markdownReport(model).split("\n");
    const row = lines.find((line) => line.startsWith("| Main language |"))!;
    expect(row).toBe(`| Main language | ${escaped} |`);
    expect(row.split(/(?<!\\)\|/)).toHaveLength(4);
  });
});
