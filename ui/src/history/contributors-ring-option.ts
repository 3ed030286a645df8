// The "LOC Share by Contributor" ring: one slice per contributor, in rank order.
import type { EChartsOption } from "echarts";
import { formatPercent, formatWholeNonNegative } from "@/core/format";
import { TICK_FONT_SIZE, tooltipInPlace, tooltipLine, tooltipTitle } from "./chart-style";
import type { ContributorSlice } from "@/core/figures/contributors-model";

export const RING_INNER_RADIUS = 55;
export const RING_OUTER_RADIUS = 110;
/** Degrees left empty between two slices. */
export const RING_GAP_DEGREES = 2;

/** The slice's name in the tooltip: its label and its share with one decimal, "Ada (62.5%)". */
export const sliceName = (slice: ContributorSlice): string => `${slice.label} (${formatPercent(slice.percentage)})`;

/** The tooltip of a slice: its name, then its lines. */
export function ringTooltip(slices: readonly ContributorSlice[]) {
  return (params: { dataIndex: number }): string => {
    const slice = slices[params.dataIndex];
    if (!slice) return "";
    return tooltipTitle(sliceName(slice)) + tooltipLine(slice.color, "Lines", formatWholeNonNegative(slice.lines));
  };
}

export function contributorsRingOption(slices: readonly ContributorSlice[]): EChartsOption {
  return {
    tooltip: { trigger: "item", confine: true, ...tooltipInPlace, formatter: ringTooltip(slices) as never },
    legend: { type: "scroll", bottom: 0, textStyle: { fontSize: TICK_FONT_SIZE }, itemWidth: 14, itemHeight: 10 },
    series: [
      {
        type: "pie",
        radius: [RING_INNER_RADIUS, RING_OUTER_RADIUS],
        center: ["50%", "45%"],
        padAngle: RING_GAP_DEGREES,
        stillShowZeroSum: false,
        label: { show: false },
        labelLine: { show: false },
        data: slices.map((slice) => ({ name: slice.label, value: slice.lines, itemStyle: { color: slice.color } })),
      },
    ],
  };
}
