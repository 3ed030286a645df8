// The bars of true code, comment and blank lines, each with a three-line label
// under it: the name, the grouped value and the percentage.
import type { BarSeriesOption } from "echarts/charts";
import type { GridComponentOption, TooltipComponentOption } from "echarts/components";
import type { ComposeOption } from "echarts/core";
import { formatGrouped, formatPercent } from "@/core/format";
import type { CodeDistributionDatum } from "@/core/figures/overview-figures";
import { escapeHtml } from "@/core/escape-html";

export type CodeDistributionOption = ComposeOption<BarSeriesOption | GridComponentOption | TooltipComponentOption>;

export const AXIS_WIDTH = 64;
export const GRID = { top: 8, right: 8, bottom: 70, left: 4 };

/** The rich-text label under a bar; the styles are under `BAR_LABEL_STYLES`. */
export const barLabel = (row: CodeDistributionDatum): string =>
  `{name|${row.name}}\n{value|${formatGrouped(row.value)}}\n{percent|${formatPercent(row.percentage)}}`;

export const BAR_LABEL_STYLES = {
  name: { fontWeight: 600, color: "#334155", fontSize: 12, lineHeight: 18 },
  value: { color: "#0F172A", fontSize: 12, lineHeight: 18 },
  percent: { color: "#475569", fontSize: 12, lineHeight: 18 },
};

interface AxisParams {
  name: string;
  value: unknown;
  marker?: unknown;
}

export function codeDistributionOption(rows: CodeDistributionDatum[]): CodeDistributionOption {
  return {
    // The vertical axis's labels live in the left margin, 64 px wide.
    grid: { ...GRID, left: GRID.left + AXIS_WIDTH, outerBoundsMode: "none" },
    tooltip: {
      trigger: "axis",
      axisPointer: { type: "shadow" },
      formatter: (params) => {
        const [first] = (Array.isArray(params) ? params : [params]) as AxisParams[];
        const marker = typeof first?.marker === "string" ? first.marker : "";
        return first ? `${marker}${escapeHtml(first.name)}: <b>${formatGrouped(Number(first.value) || 0)}</b>` : "";
      },
    },
    xAxis: {
      type: "category",
      data: rows.map((row) => row.name),
      axisTick: { show: false },
      axisLine: { show: false },
      splitLine: { show: false },
      axisLabel: {
        interval: 0,
        margin: 10,
        formatter: (_value: string, index: number) => barLabel(rows[index]),
        rich: BAR_LABEL_STYLES,
      },
    },
    yAxis: {
      type: "value",
      axisLine: { show: false },
      axisTick: { show: false },
      axisLabel: {
        formatter: (value: number) => formatGrouped(value),
        width: AXIS_WIDTH - 8,
        overflow: "truncate",
        margin: 8,
        color: "#64748B",
      },
      splitLine: { show: true, lineStyle: { type: [3, 3], color: "#E2E8F0" } },
    },
    series: [
      {
        type: "bar",
        barMaxWidth: 72,
        data: rows.map((row) => ({ value: row.value, itemStyle: { color: row.color, borderRadius: [8, 8, 0, 0] } })),
      },
    ],
  };
}
