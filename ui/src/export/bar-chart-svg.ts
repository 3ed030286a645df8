// The bar chart of the reports: one slot per value on the x axis; negative values are
// drawn as tall as positive ones and told apart by their colour.
import { escapeXmlText } from "./escape";
import { axisLine, chartDocument, noDataDocument, num, type ChartOptions, type ChartPoint } from "./vector-document";

const INSET = 30;

/**
 * The gap on each side of a bar: 15% of the slot, at least 2. Where 2 would leave the
 * bar no width (more than 110 bars on the default width) the gap stays at 15% of the
 * slot, so a long weekly history still shows its bars.
 */
export function barGap(slot: number): number {
  const gap = Math.max(2, slot * 0.15);
  return slot - 2 * gap > 0 ? gap : slot * 0.15;
}

export function barChartSvg(points: ChartPoint[], options: ChartOptions = {}): string {
  const width = options.width ?? 500;
  const height = options.height ?? 220;
  if (points.length === 0) return noDataDocument(width, height);

  let m = 1;
  for (const { value } of points) m = Math.max(m, Math.abs(value));
  const plotHeight = height - 2 * INSET;
  const slot = (width - 2 * INSET) / points.length;
  const gap = barGap(slot);
  const barWidth = num(slot - 2 * gap);

  const bars: string[] = [];
  points.forEach(({ value, color }, k) => {
    if (value === 0) return;
    const h = (Math.abs(value) / m) * plotHeight;
    const fill = escapeXmlText(color ?? (value < 0 ? "#ef4444" : "#10b981"));
    bars.push(
      `<rect x="${num(INSET + k * slot + gap)}" y="${num(INSET + plotHeight - h)}" width="${barWidth}" height="${num(h)}" rx="2" fill="${fill}"/>`,
    );
  });

  const body = axisLine(INSET, height - INSET, width - INSET, height - INSET) + bars.join("");
  return chartDocument(width, height, options.title ?? "", INSET, 18, body);
}
