import { describe, expect, it } from "vitest";
import { overviewFigures } from "@/overview";
import { catalog, scanOf } from "@/overview/test-scan";
import { buildExportModel, type ExportInputs } from "./model";
import { AWKWARD_COMMITS, AWKWARD_CONTRIBUTORS } from "./test-model";

const scan = scanOf([
  ["/a/main.go", "Go", 10, 2, 1],
  ["/a/README.md", "Markdown", 4],
]);

const inputs = (overrides: Partial<ExportInputs> = {}): ExportInputs => ({
  scanResult: scan,
  projectName: "App",
  projectPath: "/a",
  commitActivity: AWKWARD_COMMITS,
  contributorsDashboard: { total_commits: 3, total_lines: 95, contributors: AWKWARD_CONTRIBUTORS },
  lookups: catalog,
  now: new Date(Date.UTC(2024, 4, 6, 12, 34, 56, 789)),
  ...overrides,
});

describe("buildExportModel", () => {
  it("takes the project, the time and the rows as they are", () => {
    const model = buildExportModel(inputs());
    expect(model.projectName).toBe("App");
    expect(model.projectPath).toBe("/a");
    expect(model.generatedAtIso).toBe("2024-05-06T12:34:56.789Z");
    expect(model.scanResult).toBe(scan);
    expect(model.raw.files).toBe(scan.files);
    expect(model.raw.commits).toBe(AWKWARD_COMMITS);
    // Received order, not the view's ranking.
    expect(model.raw.contributors).toBe(AWKWARD_CONTRIBUTORS);
  });

  it("names an unnamed project Project", () => {
    expect(buildExportModel(inputs({ projectName: "" })).projectName).toBe("Project");
  });

  it.each([
    ["no answers", undefined, undefined],
    ["failed or odd answers", { rows: [] }, []],
    ["a dashboard without rows", null, { total_commits: 0, total_lines: 0 }],
    ["contributors that are not a list", "x", { contributors: { a: 1 } }],
  ])("has empty git rows for %s", (_, commitActivity, contributorsDashboard) => {
    const model = buildExportModel(inputs({ commitActivity, contributorsDashboard }));
    expect(model.raw.commits).toEqual([]);
    expect(model.raw.contributors).toEqual([]);
  });

  it("carries the overview figures, the summary rows without their key", () => {
    const { overview } = buildExportModel(inputs()).visual;
    const figures = overviewFigures(scan, catalog);
    expect(overview.topMetrics).toEqual(figures.topMetrics);
    expect(overview.codeLanguageData).toEqual(figures.codeLanguageData);
    expect(overview.codeDistributionData).toEqual(figures.codeDistributionData);
    expect(overview.languageBreakdownData).toEqual(figures.languageBreakdownData);
    expect(overview.summaryRows).toEqual(figures.summaryRows.map(({ key: _key, ...row }) => row));
    expect(overview.summaryRows[0]).not.toHaveProperty("key");
    expect(overview.summaryRows.map((row) => row.label)).toEqual(["Total", "Code", "Config", "Doc"]);
  });
});
