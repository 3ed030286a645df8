// The lines-of-code series of a history: one point per commit, with two x scales
// (the snapshot number and a compressed time that caps every gap at a week), and
// the order of its languages.
import type { ActivityRow } from "./activity-rows";

export interface LocPoint {
  index: number;
  /** "#" and the 1-based position. */
  label: string;
  date: string;
  timestamp: number;
  /** Same text as `label`. */
  xSnapshot: string;
  /** Days since the first point, each gap between two points counted as at most 7 days. */
  xCompressedTime: number;
  totalLoc: number;
  byLanguage: Record<string, number>;
}

/** The longest gap, in days, the compressed time scale shows between two points. */
export const MAX_COMPRESSED_GAP_DAYS = 7;

export function locPoints(rows: readonly ActivityRow[]): LocPoint[] {
  const points: LocPoint[] = new Array(rows.length);
  let x = 0;
  let previousDay = NaN;
  for (let i = 0; i < rows.length; i++) {
    const row = rows[i];
    const day = row.day;
    if (i > 0) {
      const gap = day - previousDay;
      // An unreadable date moves the scale by nothing.
      x += Number.isFinite(gap) ? Math.min(MAX_COMPRESSED_GAP_DAYS, Math.max(0, gap)) : 0;
    }
    previousDay = day;
    const label = `#${i + 1}`;
    points[i] = {
      index: i,
      label,
      date: row.date,
      timestamp: row.timestamp,
      xSnapshot: label,
      xCompressedTime: x,
      totalLoc: row.totalLoc,
      byLanguage: row.byLanguage,
    };
  }
  return points;
}

/**
 * Every language of the points, by the sum over all points of its positive values,
 * largest first; equal sums by locale-aware comparison of the names.
 */
export function languageOrder(points: readonly LocPoint[]): string[] {
  const sums = new Map<string, number>();
  for (const point of points) {
    const counts = point.byLanguage;
    for (const name in counts) {
      const lines = counts[name];
      const sum = sums.get(name);
      if (sum === undefined) sums.set(name, Math.max(0, lines));
      else if (lines > 0) sums.set(name, sum + lines);
    }
  }
  return [...sums.keys()].sort((a, b) => sums.get(b)! - sums.get(a)! || a.localeCompare(b));
}
