// The ring chart of the reports: slices of the positive values clockwise from the top
// (those under 1% of the ring folded into one "Others (N)" slice, as in the page's
// rings), a white hole in the middle and a legend of the first six slices.
import { OTHERS_COLOR, othersLabel, ringSlices } from "@/core/figures/ring-slices";
import { escapeXmlText } from "./escape";
import { chartDocument, noDataDocument, num, type ChartOptions, type ChartPoint } from "./vector-document";

const CX = 80;
const CY = 110;
const RADIUS = 60;
const HOLE_RADIUS = 30;
const LEGEND_ROWS = 6;
const LEGEND_LABEL_LENGTH = 20;
export const RING_PALETTE = ["#2563EB", "#10B981", "#F59E0B", "#EF4444"];

/** The point of the outer circle at `degrees` clockwise from the top. */
function pointAt(degrees: number): [number, number] {
  const radians = ((degrees - 90) * Math.PI) / 180;
  return [CX + RADIUS * Math.cos(radians), CY + RADIUS * Math.sin(radians)];
}

const circle = (r: number, fill: string): string =>
  `<circle cx="${num(CX)}" cy="${num(CY)}" r="${num(r)}" fill="${fill}"/>`;

function slicePath(start: number, end: number, fill: string): string {
  const [sx, sy] = pointAt(start);
  const [ex, ey] = pointAt(end);
  const largeArc = end - start > 180 ? 1 : 0;
  const d = ["M", CX, CY, "L", ex, ey, "A", RADIUS, RADIUS, 0, largeArc, 0, sx, sy, "Z"]
    .map((part) => (typeof part === "number" ? num(part) : part))
    .join(" ");
  return `<path d="${d}" fill="${fill}"/>`;
}

/** The first characters of a label, never cutting a character outside the basic plane in two. */
const shortLabel = (label: string): string => Array.from(label).slice(0, LEGEND_LABEL_LENGTH).join("");

export function ringChartSvg(points: ChartPoint[], options: ChartOptions = {}): string {
  const width = options.width ?? 480;
  const height = options.height ?? 220;
  if (points.length === 0) return noDataDocument(width, height);

  const slices = ringSlices(points, (point) => point.value).slices.map((slice, k) =>
    slice.kind === "item"
      ? {
          label: slice.item.label,
          value: slice.value,
          fill: escapeXmlText(slice.item.color ?? RING_PALETTE[k % RING_PALETTE.length]),
        }
      : { label: othersLabel(slice.count), value: slice.value, fill: OTHERS_COLOR },
  );
  const total = Math.max(
    1,
    slices.reduce((sum, { value }) => sum + value, 0),
  );

  let shapes: string;
  if (slices.length === 0) shapes = circle(RADIUS, "#E2E8F0");
  else if (slices.length === 1) shapes = circle(RADIUS, slices[0].fill);
  else {
    let start = 0;
    shapes = slices
      .map(({ value, fill }, k) => {
        const end = k === slices.length - 1 ? 360 : start + (value / total) * 360;
        const path = slicePath(start, end, fill);
        start = end;
        return path;
      })
      .join("");
  }

  const legend = slices
    .slice(0, LEGEND_ROWS)
    .map(
      ({ label, fill }, k) =>
        `<rect x="200" y="${num(24 + 18 * k)}" width="8" height="8" rx="1" fill="${fill}"/>` +
        `<text x="214" y="${num(31 + 18 * k)}" font-size="10" fill="#334155">${escapeXmlText(shortLabel(label))}</text>`,
    )
    .join("");

  return chartDocument(width, height, options.title ?? "", 16, 16, shapes + circle(HOLE_RADIUS, "#ffffff") + legend);
}
