// The "Weekly/Daily Additions / Deletions" chart: additions as bars above zero,
// deletions below it, with a range selector for long histories.
import type { BarSeriesOption, EChartsOption } from "echarts";
import { formatGrouped } from "@/core/format";
import type { DailyChange, WeeklyChange } from "@/core/figures/activity-changes";
import { estimateLabelWidth, labelShown, labelStep } from "./chart-labels";
import {
  labelsInsideGrid,
  pointerOnItsOwnLayer,
  TICK_FONT_SIZE,
  TICK_TEXT_COLOR,
  tooltipInPlace,
  tooltipLine,
  tooltipTitle,
  valueAxis,
} from "./chart-style";

export type DiffMode = "weekly" | "daily";

export const ADDITIONS_COLOR = "#10B981";
export const DELETIONS_COLOR = "#EF4444";
export const ZERO_LINE_COLOR = "#94a3b8";
export const RANGE_SELECTOR_COLOR = "#64748b";

/** Up to this many rows the whole history fits without a range selector. */
const RANGE_SELECTOR_AFTER_ROWS: Record<DiffMode, number> = { weekly: 26, daily: 60 };

export const showsRangeSelector = (mode: DiffMode, rowCount: number): boolean =>
  rowCount > RANGE_SELECTOR_AFTER_ROWS[mode];

/** A week's or a day's axis label: its date without the year ("05-06"). */
export const diffAxisLabel = (key: string): string => key.slice(5);

/** The date that names each row: the week's Monday or the day. */
export const diffKeys = (rows: readonly (WeeklyChange | DailyChange)[]): string[] =>
  rows.map((row) => ("week" in row ? row.week : row.date));

/** The visible rows, first..last, as indices. */
export interface DiffWindow {
  start: number;
  end: number;
}

export interface DiffChartOptionInput {
  rows: readonly (WeeklyChange | DailyChange)[];
  mode: DiffMode;
  /** The chart's width in pixels; spaces the axis labels. */
  width: number;
  /** The range the selector shows; all rows when missing. */
  window?: DiffWindow;
}

const AXIS_ALLOWANCE_PX = 72;
/**
 * From this many bars a series is drawn as one shape (ECharts' large mode): bars are
 * then a pixel or two wide, too narrow for rounded corners to show, and thousands
 * of separate bars would take seconds to build.
 */
export const LARGE_BARS_FROM = 800;
const RANGE_SELECTOR_HEIGHT = 24;
const LEGEND_HEIGHT = 24;
const RANGE_LABEL_ROOM_PX = 48;

interface TooltipParam {
  seriesName?: string;
  dataIndex: number;
  color?: unknown;
  value?: unknown;
}

/** The tooltip: the row's date, then additions and deletions, both without sign. */
export function diffTooltip(keys: readonly string[]) {
  return (params: TooltipParam | TooltipParam[]): string => {
    const list = Array.isArray(params) ? params : [params];
    if (list.length === 0) return "";
    const lines = list.map((p) =>
      tooltipLine(String(p.color ?? ""), p.seriesName ?? "", formatGrouped(Math.abs(Number(p.value) || 0))),
    );
    return tooltipTitle(keys[list[0].dataIndex] ?? "") + lines.join("");
  };
}

/** The visible range clamped to the rows. */
function visibleRange(count: number, window: DiffWindow | undefined): DiffWindow {
  const last = Math.max(0, count - 1);
  if (!window) return { start: 0, end: last };
  const start = Math.min(last, Math.max(0, Math.round(window.start)));
  return { start, end: Math.min(last, Math.max(start, Math.round(window.end))) };
}

/**
 * The axis-label part of the option for the rows visible in `window`: labels at
 * least 24 px apart, the first and the last visible one always shown. The chart
 * applies it again whenever the range selector moves.
 */
export function diffAxisLabels(rowCount: number, width: number, window?: DiffWindow) {
  const range = visibleRange(rowCount, window);
  const step = labelStep(range.end - range.start + 1, width - AXIS_ALLOWANCE_PX, estimateLabelWidth("00-00"));
  const shown = labelShown(range.start, range.end, step);
  const interval = (index: number) => shown(index);
  return { axisLabel: { interval }, axisTick: { interval } };
}

export function diffChartOption({ rows, mode, width, window }: DiffChartOptionInput): EChartsOption {
  const keys = diffKeys(rows);
  const labels = keys.map(diffAxisLabel);
  const range = visibleRange(keys.length, window);
  const spacing = diffAxisLabels(keys.length, width, range);
  const selector = showsRangeSelector(mode, rows.length);
  const bars = (name: string, color: string, radius: number[], data: number[]): BarSeriesOption => ({
    type: "bar",
    name,
    stack: "changes",
    data,
    itemStyle: { color, borderRadius: radius },
    barMaxWidth: 32,
    large: true,
    largeThreshold: LARGE_BARS_FROM,
    silent: true,
    emphasis: { disabled: true },
  });
  const deletions = bars(
    "deletions",
    DELETIONS_COLOR,
    [0, 0, 4, 4],
    rows.map((row) => row.deletionsNegative),
  );
  deletions.markLine = {
    silent: true,
    symbol: "none",
    label: { show: false },
    lineStyle: { color: ZERO_LINE_COLOR, type: "solid", width: 1 },
    data: [{ yAxis: 0 }],
  };
  return {
    animation: rows.length <= 400,
    grid: {
      top: 12,
      right: 12,
      bottom: 12 + LEGEND_HEIGHT + (selector ? RANGE_SELECTOR_HEIGHT + 16 : 0),
      left: 0,
      ...labelsInsideGrid,
    },
    legend: {
      bottom: 0,
      data: ["additions", "deletions"],
      textStyle: { fontSize: TICK_FONT_SIZE },
      itemWidth: 14,
      itemHeight: 10,
    },
    tooltip: {
      trigger: "axis",
      confine: true,
      ...tooltipInPlace,
      axisPointer: { type: "shadow" },
      formatter: diffTooltip(keys) as never,
    },
    xAxis: {
      type: "category",
      data: keys,
      axisLabel: {
        fontSize: TICK_FONT_SIZE,
        color: TICK_TEXT_COLOR,
        formatter: diffAxisLabel,
        ...spacing.axisLabel,
      },
      axisTick: { alignWithLabel: true, ...spacing.axisTick },
      axisPointer: pointerOnItsOwnLayer,
    },
    yAxis: valueAxis(),
    dataZoom: selector
      ? [
          {
            type: "slider",
            xAxisIndex: 0,
            startValue: range.start,
            endValue: range.end,
            height: RANGE_SELECTOR_HEIGHT,
            bottom: LEGEND_HEIGHT + 4,
            // Room at both ends for the labels beside the handles.
            left: RANGE_LABEL_ROOM_PX,
            right: RANGE_LABEL_ROOM_PX,
            borderColor: RANGE_SELECTOR_COLOR,
            brushSelect: false,
            labelFormatter: (index: number) => labels[index] ?? "",
            textStyle: { fontSize: TICK_FONT_SIZE, color: TICK_TEXT_COLOR },
            handleStyle: { borderColor: RANGE_SELECTOR_COLOR },
            moveHandleStyle: { color: RANGE_SELECTOR_COLOR },
            dataBackground: {
              lineStyle: { color: RANGE_SELECTOR_COLOR },
              areaStyle: { color: RANGE_SELECTOR_COLOR, opacity: 0.15 },
            },
          },
        ]
      : [],
    series: [
      bars(
        "additions",
        ADDITIONS_COLOR,
        [4, 4, 0, 0],
        rows.map((row) => row.additions),
      ),
      deletions,
    ],
  };
}
