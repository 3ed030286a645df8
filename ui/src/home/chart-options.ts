// The Home HQ's chart options, built from its rows alone (no canvas needed to test them).
import type { EChartsCoreOption } from "echarts/core";
import { escapeHtml } from "@/core/escape-html";
import { formatWhole } from "@/core/format";
import { namedRingSlices } from "@/core/figures/ring-slices";
import type { LanguagePieRow, ProjectBarRow } from "./home-insights";

const AXIS_COLOR = "#64748b";
const GRID_LINE_COLOR = "#e2e8f0";
const BAR_COLOR = "#2563eb";

interface TooltipItem {
  name?: string;
  value?: unknown;
  percent?: number;
  marker?: string;
  dataIndex?: number;
}

/** The ring of the top languages by total lines, legend stacked at the right. */
export function languageRingOption(rows: readonly LanguagePieRow[]): EChartsCoreOption {
  const ring = namedRingSlices(rows);
  return {
    animation: false,
    tooltip: {
      trigger: "item",
      formatter: (item: TooltipItem) =>
        `${item.marker ?? ""}${escapeHtml(String(item.name ?? ""))}: <b>${formatWhole(Number(item.value) || 0)}</b> lines` +
        ` (${(item.percent ?? 0).toFixed(1)}%)`,
    },
    legend: {
      orient: "vertical",
      right: 8,
      top: "middle",
      type: "scroll",
      icon: "circle",
      textStyle: { color: AXIS_COLOR },
    },
    series: [
      {
        type: "pie",
        radius: [72, 128],
        center: ["45%", "50%"],
        padAngle: ring.gapDegrees,
        label: { show: false },
        labelLine: { show: false },
        emphasis: { scale: true, scaleSize: 4 },
        data: ring.slices.map((row) => ({ name: row.name, value: row.value, itemStyle: { color: row.color } })),
      },
    ],
  };
}

/** One bar per project by total lines; the axis shows short names, the tooltip the full one. */
export function projectBarsOption(rows: readonly ProjectBarRow[]): EChartsCoreOption {
  return {
    animation: false,
    // The plot keeps these margins; the turned names live in the bottom one, and
    // the plot only shrinks when some label would leave the canvas.
    grid: {
      top: 12,
      right: 18,
      bottom: 62,
      left: 4,
      outerBounds: { top: 0, right: 0, bottom: 0, left: 0 },
      outerBoundsContain: "axisLabel",
    },
    tooltip: {
      trigger: "axis",
      axisPointer: { type: "shadow" },
      formatter: (items: TooltipItem[]) => {
        const item = items[0];
        const row = item?.dataIndex === undefined ? undefined : rows[item.dataIndex];
        if (!row) return "";
        return `${escapeHtml(row.name)}<br/>${item.marker ?? ""}Total lines: <b>${formatWhole(row.totalLines)}</b>`;
      },
    },
    xAxis: {
      type: "category",
      data: rows.map((row) => row.shortName),
      axisTick: { alignWithLabel: true },
      axisLine: { lineStyle: { color: AXIS_COLOR } },
      // ECharts turns labels counter-clockwise for positive angles: the names rise
      // to the right and end at their bar (−20° on screen, anchored at the end).
      axisLabel: { interval: 0, rotate: 20, color: AXIS_COLOR, fontSize: 12 },
    },
    yAxis: {
      type: "value",
      axisLabel: { color: AXIS_COLOR, formatter: (value: number) => formatWhole(value) },
      splitLine: { lineStyle: { type: "dashed", color: GRID_LINE_COLOR } },
    },
    series: [
      {
        type: "bar",
        name: "Total lines",
        data: rows.map((row) => row.totalLines),
        barMaxWidth: 64,
        itemStyle: { color: BAR_COLOR, borderRadius: [8, 8, 0, 0] },
      },
    ],
  };
}
