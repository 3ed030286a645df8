// What the lines-of-code chart draws: per language, its lines at each point, on the
// snapshot scale ("#n") or the compressed time scale, thinned out for long histories.
import type { LocPoint } from "@/core/figures/loc-points";

export type LocScale = "snapshots" | "time";

export interface LocChartData {
  scale: LocScale;
  /** The x of each drawn point: its "#n" label, or its compressed time in days. */
  x: (string | number)[];
  dates: string[];
  totals: number[];
  /** One series per language, in language order: the point's lines, or 0. */
  series: { language: string; values: number[] }[];
}

/**
 * The points to draw when at most about `maxPoints` fit: all of them when they fit;
 * otherwise, per run of consecutive points, the ones with the smallest and the
 * largest total, plus the first and the last point. The outline of the stack keeps
 * its peaks and dips, which is all a chart narrower than the history can show.
 */
export function sampledIndices(totals: readonly number[], maxPoints: number): number[] {
  const count = totals.length;
  if (count <= maxPoints || maxPoints < 4) return Array.from({ length: count }, (_, i) => i);
  const buckets = Math.floor((maxPoints - 2) / 2);
  const indices = [0];
  for (let b = 0; b < buckets; b++) {
    const start = Math.max(1, Math.floor((b * count) / buckets));
    const end = Math.min(count - 1, Math.floor(((b + 1) * count) / buckets));
    if (start >= end) continue;
    let low = start;
    let high = start;
    for (let i = start + 1; i < end; i++) {
      if (totals[i] < totals[low]) low = i;
      if (totals[i] > totals[high]) high = i;
    }
    if (low === high) indices.push(low);
    else indices.push(Math.min(low, high), Math.max(low, high));
  }
  indices.push(count - 1);
  return indices;
}

export function locChartData(
  points: readonly LocPoint[],
  languages: readonly string[],
  scale: LocScale,
  maxPoints = Infinity,
): LocChartData {
  const indices = sampledIndices(
    points.map((point) => point.totalLoc),
    maxPoints,
  );
  const drawn = indices.map((i) => points[i]);
  return {
    scale,
    x: drawn.map((point) => (scale === "time" ? point.xCompressedTime : point.xSnapshot)),
    dates: drawn.map((point) => point.date),
    totals: drawn.map((point) => point.totalLoc),
    series: languages.map((language) => ({
      language,
      values: drawn.map((point) => point.byLanguage[language] ?? 0),
    })),
  };
}
