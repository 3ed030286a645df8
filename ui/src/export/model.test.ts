import { describe, expect, it } from "vitest";
import { contributorsViewModel } from "@/core/figures/contributors-model";
import { evolutionFigures } from "@/core/figures/evolution-figures";
import { overviewFigures } from "@/core/figures/overview-figures";
import { catalog, scanOf } from "@/test/scan-fixtures";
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
    expect(model.raw.files).toBe(scan.columns);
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

  it("carries the evolution figures of the exported commits", () => {
    const { evolution } = buildExportModel(inputs()).visual;
    const figures = evolutionFigures(AWKWARD_COMMITS);
    expect(evolution).toEqual({
      generalStats: figures.generalStats,
      allTimeStats: figures.allTimeStats,
      locPoints: figures.locPoints,
      weeklyChanges: figures.weeklyChanges,
      dailyChanges: figures.dailyChanges,
    });
    expect(evolution.generalStats.snapshots).toBe(2);
    // Ascending time, whatever order the rows came in.
    expect(evolution.locPoints.map((point) => point.date)).toEqual(["1969-12-31", "2024-01-01"]);
  });

  it("ranks the contributors as the tab does and sums its totals over the rows", () => {
    // The answer's own totals disagree with its rows; the export follows the rows.
    const dashboard = { total_commits: 99, total_lines: 1, contributors: [...AWKWARD_CONTRIBUTORS].reverse() };
    const { contributors } = buildExportModel(inputs({ contributorsDashboard: dashboard })).visual;
    const view = contributorsViewModel(dashboard);
    expect(contributors.contributors).toEqual(view.contributors);
    expect(contributors.mainContributor?.pseudo).toBe("O'Brien");
    expect(contributors.pieSlices).toEqual(view.pieSlices);
    expect([contributors.totalCommits, contributors.totalLines]).toEqual([3, 95]);
  });

  it("has zero figures without git data", () => {
    const { evolution, contributors } = buildExportModel(
      inputs({ commitActivity: undefined, contributorsDashboard: undefined }),
    ).visual;
    expect(evolution.generalStats).toEqual(evolutionFigures([]).generalStats);
    expect(evolution.generalStats.snapshots).toBe(0);
    expect([evolution.locPoints, evolution.weeklyChanges, evolution.dailyChanges]).toEqual([[], [], []]);
    expect(contributors).toEqual({
      totalCommits: 0,
      totalLines: 0,
      contributors: [],
      mainContributor: undefined,
      pieSlices: [],
    });
  });
});
