// The line chart of the reports: one point per value, joined by a path, on two axis lines.
import { escapeXmlText } from "./escape";
import { axisLine, chartDocument, noDataDocument, num, type ChartOptions, type ChartPoint } from "./vector-document";

const INSET = 30;

export function lineChartSvg(points: ChartPoint[], options: ChartOptions = {}): string {
  const width = options.width ?? 500;
  const height = options.height ?? 200;
  if (points.length === 0) return noDataDocument(width, height);
  const stroke = escapeXmlText(options.stroke ?? "#2563EB");

  let max = 1;
  let min = 0;
  for (const { value } of points) {
    if (value > max) max = value;
    if (value < min) min = value;
  }
  const range = Math.max(1, max - min);
  const n = points.length;
  const xOf = (k: number) => (n === 1 ? INSET : INSET + (k * (width - 2 * INSET)) / (n - 1));
  const yOf = (value: number) => INSET + ((max - value) / range) * (height - 2 * INSET);

  const path: string[] = [];
  const circles: string[] = [];
  points.forEach(({ value }, k) => {
    const x = num(xOf(k));
    const y = num(yOf(value));
    path.push(k === 0 ? `M ${x} ${y}` : `L ${x} ${y}`);
    circles.push(`<circle cx="${x}" cy="${y}" r="3" fill="${stroke}"/>`);
  });

  const body =
    axisLine(INSET, height - INSET, width - INSET, height - INSET) +
    axisLine(INSET, INSET, INSET, height - INSET) +
    `<path d="${path.join(" ")}" fill="none" stroke="${stroke}" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/>` +
    circles.join("");
  return chartDocument(width, height, options.title ?? "", INSET, 18, body);
}
