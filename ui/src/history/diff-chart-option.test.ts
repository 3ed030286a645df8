import type { BarSeriesOption } from "echarts";
import { describe, expect, it } from "vitest";
import { dayNumber, dayString } from "@/core/dates";
import type { DailyChange, WeeklyChange } from "@/core/figures/activity-changes";
import { diffAxisLabels, diffChartOption, diffTooltip, showsRangeSelector } from "./diff-chart-option";

const weeks = (count: number): WeeklyChange[] =>
  Array.from({ length: count }, (_, i) => ({
    week: dayString(dayNumber("2024-01-01") + 7 * i),
    additions: 10 + i,
    deletions: i,
    deletionsNegative: 0 - i,
  }));
const days = (count: number): DailyChange[] => weeks(count).map(({ week, ...changes }) => ({ date: week, ...changes }));

type Axis = { data: string[]; axisLabel: { formatter: (key: string) => string; interval: (i: number) => boolean } };

describe("range selector", () => {
  it.each([
    { mode: "weekly" as const, rows: 26, shown: false },
    { mode: "weekly" as const, rows: 27, shown: true },
    { mode: "daily" as const, rows: 60, shown: false },
    { mode: "daily" as const, rows: 61, shown: true },
  ])("$rows $mode rows: shown $shown", ({ mode, rows, shown }) => {
    expect(showsRangeSelector(mode, rows)).toBe(shown);
    const option = diffChartOption({ rows: mode === "weekly" ? weeks(rows) : days(rows), mode, width: 1000 });
    const zoom = option.dataZoom as {
      type: string;
      height: number;
      borderColor: string;
      labelFormatter: (i: number) => string;
    }[];
    expect(zoom.length).toBe(shown ? 1 : 0);
    if (shown) {
      expect(zoom[0]).toMatchObject({ type: "slider", height: 24, borderColor: "#64748b" });
      expect(zoom[0].labelFormatter(0)).toBe("01-01");
    }
  });
});

describe("diffChartOption", () => {
  it("draws additions above and deletions below zero with a zero line", () => {
    const option = diffChartOption({ rows: weeks(3), mode: "weekly", width: 1000 });
    const [additions, deletions] = option.series as BarSeriesOption[];
    expect(additions).toMatchObject({
      name: "additions",
      data: [10, 11, 12],
      itemStyle: { color: "#10B981", borderRadius: [4, 4, 0, 0] },
    });
    expect(deletions).toMatchObject({
      name: "deletions",
      data: [0, -1, -2],
      itemStyle: { color: "#EF4444", borderRadius: [0, 0, 4, 4] },
    });
    expect(deletions.markLine).toMatchObject({ data: [{ yAxis: 0 }], lineStyle: { color: "#94a3b8" } });
    expect((option.legend as { data: string[] }).data).toEqual(["additions", "deletions"]);
    expect(option.grid).toMatchObject({ top: 12, right: 12, left: 0 });
    // Hovering moves only the pointer; thousands of bars are drawn as one shape.
    expect(option.xAxis).toMatchObject({ axisPointer: { zlevel: 1, triggerEmphasis: false } });
    expect(additions).toMatchObject({ silent: true, large: true, largeThreshold: 800 });
  });

  it("labels weeks and days without the year, first and last always shown", () => {
    const option = diffChartOption({ rows: weeks(100), mode: "weekly", width: 600 });
    const axis = option.xAxis as Axis;
    expect(axis.axisLabel.formatter("2024-05-06")).toBe("05-06");
    const shown = axis.data.map((_, i) => i).filter((i) => axis.axisLabel.interval(i));
    expect(shown[0]).toBe(0);
    expect(shown.at(-1)).toBe(99);
    expect(shown.length).toBeLessThan(100);
  });

  it("re-spaces the labels for the range in view", () => {
    const { axisLabel } = diffAxisLabels(300, 1000, { start: 100, end: 120 });
    const shown = Array.from({ length: 300 }, (_, i) => i).filter((i) => axisLabel.interval(i));
    // 21 rows over about 930 px: 44 px each, one "05-06" (36 px) and its 24 px gap need two.
    expect(shown).toEqual([100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120]);
  });

  it("names deletions without sign in the tooltip", () => {
    const html = diffTooltip(["2024-05-06"])([
      { seriesName: "additions", dataIndex: 0, value: 1200, color: "#10B981" },
      { seriesName: "deletions", dataIndex: 0, value: -340, color: "#EF4444" },
    ]);
    const text = html.replace(/<[^>]+>/g, "|").replace(/\|+/g, "|");
    expect(text).toBe("|2024-05-06|additions|1,200|deletions|340|");
  });
});
