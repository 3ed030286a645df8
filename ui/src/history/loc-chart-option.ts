// The "Lines of Code Evolution" chart: languages as stacked, smoothed areas, the
// smallest language at the bottom.
import type { EChartsOption, LineSeriesOption } from "echarts";
import { formatGrouped } from "@/core/format";
import { estimateLabelWidth, labelShown, labelStep, valueTicks } from "./chart-labels";
import {
  dashedGridLine,
  labelsInsideGrid,
  pointerOnItsOwnLayer,
  TICK_FONT_SIZE,
  TICK_TEXT_COLOR,
  tooltipInPlace,
  tooltipLine,
  tooltipTitle,
  valueAxis,
} from "./chart-style";
import type { LocChartData } from "./loc-chart-data";

export interface LocChartOptionInput {
  data: LocChartData;
  colorOf: (language: string) => string;
  /** The chart's width in pixels; spaces the "#n" labels. */
  width: number;
}

/** Room the value axis and the right margin take from the chart's width (a generous guess). */
const AXIS_ALLOWANCE_PX = 72;
/** Above this many drawn points the chart appears at once instead of growing in. */
const ANIMATION_MAX_POINTS = 1000;

interface TooltipParam {
  seriesName?: string;
  dataIndex: number;
  color?: unknown;
  value?: unknown;
}

const pointValue = (value: unknown): number => {
  const v = Array.isArray(value) ? value[1] : value;
  return typeof v === "number" ? v : 0;
};

/** The tooltip: the point's date, then its languages largest first (unknown ones last). */
export function locTooltip(data: LocChartData) {
  const rank = new Map(data.series.map((s, i) => [s.language, i]));
  const rankOf = (name: string) => rank.get(name) ?? Number.MAX_SAFE_INTEGER;
  return (params: TooltipParam | TooltipParam[]): string => {
    const list = Array.isArray(params) ? params : [params];
    if (list.length === 0) return "";
    const lines = [...list]
      .sort((a, b) => rankOf(a.seriesName ?? "") - rankOf(b.seriesName ?? ""))
      .map((p) => tooltipLine(String(p.color ?? ""), p.seriesName ?? "", formatGrouped(pointValue(p.value))));
    return tooltipTitle(data.dates[list[0].dataIndex] ?? "") + lines.join("");
  };
}

/** The date of the first point at each x of the time scale. */
function firstDateAt(data: LocChartData): Map<number, string> {
  const dates = new Map<number, string>();
  data.x.forEach((x, i) => {
    if (typeof x === "number" && !dates.has(x)) dates.set(x, data.dates[i]);
  });
  return dates;
}

function xAxis(data: LocChartData, width: number): EChartsOption["xAxis"] {
  const axisLabel = { fontSize: TICK_FONT_SIZE, color: TICK_TEXT_COLOR };
  const axisPointer = pointerOnItsOwnLayer;
  if (data.scale === "time") {
    const dates = firstDateAt(data);
    // Ticks only where points are, so that every tick has its date.
    const ticks = valueTicks(data.x as number[], width - AXIS_ALLOWANCE_PX, estimateLabelWidth("0000-00-00"));
    return {
      type: "value",
      min: ticks[0],
      max: ticks[ticks.length - 1],
      axisLabel: { ...axisLabel, customValues: ticks, formatter: (value: number) => dates.get(value) ?? "" },
      axisTick: { customValues: ticks },
      splitLine: dashedGridLine,
      axisPointer,
    };
  }
  const count = data.x.length;
  const widest = String(data.x[count - 1] ?? "");
  const step = labelStep(count, width - AXIS_ALLOWANCE_PX, estimateLabelWidth(widest));
  const interval = labelShown(0, count - 1, step);
  return {
    type: "category",
    data: data.x as string[],
    boundaryGap: false,
    axisLabel: { ...axisLabel, interval: (index: number) => interval(index) },
    axisTick: { interval: (index: number) => interval(index) },
    splitLine: { ...dashedGridLine, interval: (index: number) => interval(index) },
    axisPointer,
  };
}

export function locEvolutionOption({ data, colorOf, width }: LocChartOptionInput): EChartsOption {
  // Stacked bottom-up in reverse language order: the smallest language lies at the bottom.
  const bottomUp = [...data.series].reverse();
  const series: LineSeriesOption[] = bottomUp.map(({ language, values }) => {
    const color = colorOf(language);
    return {
      type: "line",
      name: language,
      stack: "loc",
      smooth: true,
      smoothMonotone: "x",
      showSymbol: false,
      symbol: "none",
      lineStyle: { color, width: 1.5 },
      itemStyle: { color },
      areaStyle: { color, opacity: 0.3 },
      // The tooltip follows the axis: no hit tests of the areas, no highlighting that
      // would repaint them on every move of the mouse.
      silent: true,
      emphasis: { disabled: true },
      data: data.scale === "time" ? values.map((v, i) => [data.x[i] as number, v]) : values,
    };
  });
  return {
    animation: data.x.length <= ANIMATION_MAX_POINTS,
    grid: { top: 36, right: 16, bottom: 8, left: 0, ...labelsInsideGrid },
    legend: {
      type: "scroll",
      top: 0,
      data: bottomUp.map((s) => s.language),
      textStyle: { fontSize: TICK_FONT_SIZE },
      itemWidth: 14,
      itemHeight: 10,
    },
    tooltip: {
      trigger: "axis",
      confine: true,
      ...tooltipInPlace,
      axisPointer: { type: "line" },
      formatter: locTooltip(data) as never,
    },
    xAxis: xAxis(data, width),
    yAxis: valueAxis(),
    series,
  };
}
