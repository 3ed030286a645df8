// The frame shared by the report's vector charts: one standalone SVG document with a
// white background and a title, or the "No data" form.
import { escapeXmlText } from "./escape";

/** One value of a chart: a label, a number and an optional fill colour. */
export interface ChartPoint {
  label: string;
  value: number;
  color?: string;
}

export interface ChartOptions {
  width?: number;
  height?: number;
  title?: string;
  /** Line colour of the line chart. */
  stroke?: string;
}

/**
 * A number in the shortest decimal form that reads back as the same double
 * (JavaScript's own number-to-text conversion; -0 reads "0").
 */
export const num = (value: number): string => String(value);

const SVG_NAMESPACE = "http://www.w3.org/2000/svg";
const FRAME_STYLE = "border:1px solid #e2e8f0;border-radius:4px";
const EMPTY_STYLE = "border:1px solid #ccc";

const openSvg = (width: number, height: number, style: string): string =>
  `<svg xmlns="${SVG_NAMESPACE}" width="${num(width)}" height="${num(height)}" viewBox="0 0 ${num(width)} ${num(height)}" style="${style}">`;

/** The document shown when a chart has no data: its size, a plain border and a centred "No data". */
export function noDataDocument(width: number, height: number): string {
  return (
    openSvg(width, height, EMPTY_STYLE) +
    `<text x="50%" y="50%" text-anchor="middle" dominant-baseline="middle">No data</text>` +
    `</svg>`
  );
}

/** A full document: the background, the title at (titleX, titleY), then the chart's own elements. */
export function chartDocument(
  width: number,
  height: number,
  title: string,
  titleX: number,
  titleY: number,
  body: string,
): string {
  return (
    openSvg(width, height, FRAME_STYLE) +
    `<rect x="0" y="0" width="${num(width)}" height="${num(height)}" fill="#ffffff"/>` +
    `<text x="${num(titleX)}" y="${num(titleY)}" font-size="11" fill="#334155" font-weight="500">${escapeXmlText(title)}</text>` +
    body +
    `</svg>`
  );
}

/** A straight line of the axis colour. */
export const axisLine = (x1: number, y1: number, x2: number, y2: number): string =>
  `<line x1="${num(x1)}" y1="${num(y1)}" x2="${num(x2)}" y2="${num(y2)}" stroke="#cbd5e1" stroke-width="1"/>`;
