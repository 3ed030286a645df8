// The pie of the code languages: one slice per language, labelled with its name
// and its whole-percent share, the grouped value in the tooltip.
import type { PieSeriesOption } from "echarts/charts";
import type { TooltipComponentOption } from "echarts/components";
import type { ComposeOption } from "echarts/core";
import { formatGrouped } from "@/core/format";
import { namedRingSlices } from "@/core/figures/ring-slices";
import { escapeHtml } from "@/core/escape-html";

export interface PieSlice {
  name: string;
  value: number;
  color: string;
}

export type CodeLanguagesOption = ComposeOption<PieSeriesOption | TooltipComponentOption>;

interface SliceParams {
  name: string;
  value: unknown;
  percent?: number;
  marker?: unknown;
}

export const OUTER_RADIUS = 95;

/** "Go (42%)": the name and the slice's share of the pie in whole percent. */
export const sliceLabel = ({ name, percent }: SliceParams): string => `${name} (${Math.round(percent ?? 0)}%)`;

export const sliceTooltip = ({ name, value, marker }: SliceParams): string =>
  `${typeof marker === "string" ? marker : ""}${escapeHtml(name)}: <b>${formatGrouped(Number(value) || 0)}</b>`;

export function codeLanguagesOption(slices: PieSlice[]): CodeLanguagesOption {
  return {
    tooltip: { trigger: "item", formatter: (params) => sliceTooltip(params as SliceParams) },
    series: [
      {
        type: "pie",
        radius: OUTER_RADIUS,
        center: ["50%", "50%"],
        avoidLabelOverlap: true,
        itemStyle: { borderColor: "#FFFFFF", borderWidth: 2 },
        label: {
          show: true,
          formatter: (params) => sliceLabel(params as SliceParams),
          color: "#334155",
          fontSize: 12,
          lineHeight: 20,
        },
        labelLine: { show: false, length: 8, length2: 4 },
        // Languages without code lines get no slice; a sliver under 1% folds into "Others".
        data: namedRingSlices(slices).slices.map(({ name, value, color }) => ({ name, value, itemStyle: { color } })),
      },
    ],
  };
}
