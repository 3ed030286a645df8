// Look shared by the history charts.
import { escapeHtml } from "@/core/escape-html";
import { formatGrouped } from "@/core/format";

export const GRID_LINE_COLOR = "#e5e7eb";
export const TICK_FONT_SIZE = 12;
export const TICK_TEXT_COLOR = "#64748b";

/** The grid's margins hold the axis labels too (no label sticks out of the chart). */
export const labelsInsideGrid = { outerBoundsMode: "same" as const, outerBoundsContain: "axisLabel" as const };

/**
 * The hover pointer of an axis drawn on a canvas layer of its own, without
 * highlighting the series: moving the mouse then never repaints the series, which
 * for long histories costs far more than the pointer.
 */
export const pointerOnItsOwnLayer = { zlevel: 1, triggerEmphasis: false };

/**
 * The tooltip jumps to the mouse instead of gliding: a glide repaints the page on
 * every frame for a while after each move.
 */
export const tooltipInPlace = { transitionDuration: 0 };

/** A dashed (3 3) grid line. */
export const dashedGridLine = { show: true, lineStyle: { color: GRID_LINE_COLOR, type: [3, 3] as number[] } };

/** The value axis of a history chart: grouped numbers, dashed grid. */
export const valueAxis = (formatter: (value: number) => string = formatGrouped) => ({
  type: "value" as const,
  axisLabel: { fontSize: TICK_FONT_SIZE, color: TICK_TEXT_COLOR, formatter },
  splitLine: dashedGridLine,
});

/** One tooltip line: a colour dot, the name and the value at the right. */
export function tooltipLine(color: string, name: string, value: string): string {
  return (
    `<div style="display:flex;align-items:center;gap:8px;line-height:20px">` +
    `<span style="display:inline-block;width:8px;height:8px;border-radius:50%;background:${escapeHtml(color)}"></span>` +
    `<span style="flex:1">${escapeHtml(name)}</span>` +
    `<span style="font-weight:600;margin-left:16px">${escapeHtml(value)}</span></div>`
  );
}

/** The tooltip's title line. */
export const tooltipTitle = (text: string): string =>
  `<div style="font-weight:600;margin-bottom:4px">${escapeHtml(text)}</div>`;
