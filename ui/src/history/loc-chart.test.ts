import type { LineSeriesOption } from "echarts";
import { describe, expect, it } from "vitest";
import { activityRows } from "@/core/figures/activity-rows";
import { locChartData, sampledIndices } from "./loc-chart-data";
import { locEvolutionOption, locTooltip } from "./loc-chart-option";
import { languageOrder, locPoints } from "@/core/figures/loc-points";

const points = locPoints(
  activityRows([
    { timestamp: 1, date: "2024-01-01", total_loc: 10, loc_by_language: { Python: 10 } },
    { timestamp: 2, date: "2024-01-01", total_loc: 15, loc_by_language: { Python: 10, Go: 5 } },
    { timestamp: 3, date: "2024-03-01", total_loc: 45, loc_by_language: { Python: 40, Go: 4, Shell: 1 } },
  ]),
);
const languages = languageOrder(points); // Python, Go, Shell

describe("locChartData", () => {
  it.each([
    { scale: "snapshots" as const, x: ["#1", "#2", "#3"] },
    { scale: "time" as const, x: [0, 0, 7] },
  ])("one value per point and language on the $scale scale, 0 where a language is missing", ({ scale, x }) => {
    expect(locChartData(points, languages, scale)).toEqual({
      scale,
      x,
      dates: ["2024-01-01", "2024-01-01", "2024-03-01"],
      totals: [10, 15, 45],
      series: [
        { language: "Python", values: [10, 10, 40] },
        { language: "Go", values: [0, 5, 4] },
        { language: "Shell", values: [0, 0, 1] },
      ],
    });
  });
});

describe("sampledIndices", () => {
  it("keeps every point that fits", () => {
    expect(sampledIndices([5, 1, 9], 3)).toEqual([0, 1, 2]);
  });

  it("thins a long series to the limit, keeping both ends and every bucket's peak and dip", () => {
    // A saw-tooth with one spike and one dip far from the ends.
    const totals = Array.from({ length: 20_000 }, (_, i) => 1000 + (i % 50));
    totals[12_345] = 99_999;
    totals[7_777] = -5;
    const indices = sampledIndices(totals, 1000);
    expect(indices.length).toBeLessThanOrEqual(1000);
    expect(indices[0]).toBe(0);
    expect(indices.at(-1)).toBe(19_999);
    expect(indices).toContain(12_345);
    expect(indices).toContain(7_777);
    expect(indices.every((index, i) => i === 0 || index > indices[i - 1])).toBe(true);
    const drawn = indices.map((i) => totals[i]);
    expect(Math.max(...drawn)).toBe(99_999);
    expect(Math.min(...drawn)).toBe(-5);
  });
});

describe("locEvolutionOption", () => {
  const colorOf = (language: string) => ({ Python: "#3572A5", Go: "#00ADD8", Shell: "#89e051" })[language] ?? "#000";
  const option = (scale: "snapshots" | "time", width = 1200) =>
    locEvolutionOption({ data: locChartData(points, languages, scale), colorOf, width });

  it("stacks the smallest language at the bottom and lists the legend in that order", () => {
    const built = option("snapshots");
    const series = built.series as LineSeriesOption[];
    expect(series.map((s) => s.name)).toEqual(["Shell", "Go", "Python"]);
    expect((built.legend as { data: string[] }).data).toEqual(["Shell", "Go", "Python"]);
    expect(series[2]).toMatchObject({
      type: "line",
      stack: "loc",
      smooth: true,
      smoothMonotone: "x",
      showSymbol: false,
      lineStyle: { color: "#3572A5" },
      areaStyle: { color: "#3572A5", opacity: 0.3 },
      data: [10, 10, 40],
    });
  });

  it.each(["snapshots", "time"] as const)(
    "on the %s scale, hovering moves only the pointer: no hit tests, no highlight, own layer",
    (scale) => {
      const built = option(scale);
      expect(built.xAxis).toMatchObject({ axisPointer: { zlevel: 1, triggerEmphasis: false } });
      expect((built.series as LineSeriesOption[]).every((s) => s.silent === true)).toBe(true);
    },
  );

  it("draws the time scale on a numeric axis labelled with the date of the first point at each tick", () => {
    const built = option("time");
    const axis = built.xAxis as {
      type: string;
      axisLabel: { customValues: number[]; formatter: (v: number) => string };
    };
    expect(axis.type).toBe("value");
    expect([0, 3, 7].map(axis.axisLabel.formatter)).toEqual(["2024-01-01", "", "2024-03-01"]);
    // Ticks stand only where points are, so each has its date.
    expect(axis.axisLabel.customValues).toEqual([0, 7]);
    expect((built.series as LineSeriesOption[])[0].data).toEqual([
      [0, 0],
      [0, 0],
      [7, 1],
    ]);
  });

  it("labels the snapshot scale with #n, first and last shown, at least 24 px apart", () => {
    const many = locPoints(activityRows(Array.from({ length: 400 }, (_, i) => ({ timestamp: i, date: "2024-01-01" }))));
    const built = locEvolutionOption({ data: locChartData(many, [], "snapshots"), colorOf, width: 872 });
    const axis = built.xAxis as { type: string; data: string[]; axisLabel: { interval: (i: number) => boolean } };
    expect(axis.type).toBe("category");
    const shown = axis.data.filter((_, i) => axis.axisLabel.interval(i));
    expect(shown[0]).toBe("#1");
    expect(shown.at(-1)).toBe("#400");
    // 800 px of plot for 400 points: 2 px each; "#400" is about 29 px wide, plus the 24 px gap.
    const shownIndices = axis.data.map((_, i) => i).filter((i) => axis.axisLabel.interval(i));
    for (let i = 1; i < shownIndices.length; i++)
      expect((shownIndices[i] - shownIndices[i - 1]) * 2).toBeGreaterThanOrEqual(24 + 28.8);
  });

  it("titles the tooltip with the date and lists languages largest first, unknown ones last", () => {
    const tooltip = locTooltip(locChartData(points, languages, "snapshots"));
    const html = tooltip([
      { seriesName: "Shell", dataIndex: 2, value: 1, color: "#89e051" },
      { seriesName: "Other", dataIndex: 2, value: 7, color: "#111" },
      { seriesName: "Go", dataIndex: 2, value: 4, color: "#00ADD8" },
      { seriesName: "Python", dataIndex: 2, value: 40_000, color: "#3572A5" },
    ]);
    const text = html.replace(/<[^>]+>/g, "|").replace(/\|+/g, "|");
    expect(text).toBe("|2024-03-01|Python|40,000|Go|4|Shell|1|Other|7|");
  });

  it("escapes names in the tooltip", () => {
    const tooltip = locTooltip(locChartData(points, languages, "snapshots"));
    expect(tooltip([{ seriesName: "<b>", dataIndex: 0, value: 1 }])).toContain("&lt;b&gt;");
  });
});
