// The "LOC Share by Contributor" ring: the contributors with a visible share in rank
// order, the rest folded into one "Others (N)" slice (see core/figures/ring-slices).
import type { EChartsOption } from "echarts";
import { formatGrouped, formatPercent, formatWholeNonNegative } from "@/core/format";
import { TICK_FONT_SIZE, tooltipInPlace, tooltipLine, tooltipTitle } from "./chart-style";
import type { ContributorSlice } from "@/core/figures/contributors-model";
import { OTHERS_COLOR, othersLabel, ringSlices } from "@/core/figures/ring-slices";

export const RING_INNER_RADIUS = 55;
export const RING_OUTER_RADIUS = 110;

/** One drawn slice: a contributor, or the folded rest (`folded` contributors). */
export interface RingEntry {
  label: string;
  lines: number;
  percentage: number;
  color: string;
  /** How many contributors the slice stands for when it is the folded one; 0 otherwise. */
  folded: number;
}

export interface ContributorRing {
  entries: RingEntry[];
  gapDegrees: number;
}

export function contributorRing(slices: readonly ContributorSlice[]): ContributorRing {
  const layout = ringSlices(slices, (slice) => slice.lines);
  const entries = layout.slices.map((slice): RingEntry => {
    if (slice.kind === "item") return { ...slice.item, folded: 0 };
    return {
      label: othersLabel(slice.count),
      lines: slice.value,
      percentage: slice.items.reduce((sum, item) => sum + item.percentage, 0),
      color: OTHERS_COLOR,
      folded: slice.count,
    };
  });
  return { entries, gapDegrees: layout.gapDegrees };
}

/** The slice's name in the tooltip: its label and its share with one decimal, "Ada (62.5%)". */
export const sliceName = (entry: RingEntry): string => `${entry.label} (${formatPercent(entry.percentage)})`;

/** The tooltip of a slice: its name, then its lines (and, for the folded slice, how many it holds). */
export function ringTooltip(entries: readonly RingEntry[]) {
  return (params: { dataIndex: number }): string => {
    const entry = entries[params.dataIndex];
    if (!entry) return "";
    const lines = tooltipLine(entry.color, "Lines", formatWholeNonNegative(entry.lines));
    const members = entry.folded ? tooltipLine(entry.color, "Contributors", formatGrouped(entry.folded)) : "";
    return tooltipTitle(sliceName(entry)) + lines + members;
  };
}

export function contributorsRingOption(ring: ContributorRing): EChartsOption {
  return {
    tooltip: { trigger: "item", confine: true, ...tooltipInPlace, formatter: ringTooltip(ring.entries) as never },
    legend: { type: "scroll", bottom: 0, textStyle: { fontSize: TICK_FONT_SIZE }, itemWidth: 14, itemHeight: 10 },
    series: [
      {
        type: "pie",
        radius: [RING_INNER_RADIUS, RING_OUTER_RADIUS],
        center: ["50%", "45%"],
        padAngle: ring.gapDegrees,
        stillShowZeroSum: false,
        label: { show: false },
        labelLine: { show: false },
        data: ring.entries.map((entry) => ({
          name: entry.label,
          value: entry.lines,
          itemStyle: { color: entry.color },
        })),
      },
    ],
  };
}
