// Which slices a ring or pie draws. One slice per item stops working once items are
// many: a project of 208 contributors with 2 degrees between slices needs 416 degrees
// of gaps alone, and the chart paints nothing. So every ring and pie of the page and
// of the reports draws:
//  - no slice for an item without a positive value (it has no share to show);
//  - the largest items, for as long as each keeps at least 1% of the ring (3.6
//    degrees, still visible and hoverable);
//  - everything smaller folded into one grey "Others (N)" slice, unless only one
//    item would fold (then it keeps its own slice: one slice for one slice);
//  - gaps that shrink with the number of slices, so that they never take more than
//    a tenth of the ring.
// Tables beside the rings keep every row; only the drawing folds.

/** The smallest share of the ring an item keeps as a slice of its own. */
export const MIN_SLICE_SHARE = 0.01;
/** The gap between slices of a ring with few slices, in degrees. */
export const MAX_GAP_DEGREES = 2;
/** What all the gaps of a ring with many slices take together, in degrees. */
export const ALL_GAPS_DEGREES = 36;
/** The colour of the folded slice. */
export const OTHERS_COLOR = "#94A3B8";

export const othersLabel = (count: number): string => `Others (${count})`;

export type RingSlice<T> =
  { kind: "item"; item: T; value: number } | { kind: "others"; items: T[]; count: number; value: number };

export interface RingLayout<T> {
  /** Largest first (equal values keep the given order); the folded slice last. */
  slices: RingSlice<T>[];
  /** Degrees between two slices; 0 for a ring of one slice (a full circle). */
  gapDegrees: number;
}

const positive = (value: number): boolean => Number.isFinite(value) && value > 0;

export function ringSlices<T>(items: readonly T[], valueOf: (item: T) => number): RingLayout<T> {
  const ranked = items
    .map((item) => ({ item, value: valueOf(item) }))
    .filter(({ value }) => positive(value))
    .map((entry, order) => ({ ...entry, order }))
    .sort((a, b) => b.value - a.value || a.order - b.order);
  const total = ranked.reduce((sum, { value }) => sum + value, 0);

  let kept = ranked.findIndex(({ value }) => value / total < MIN_SLICE_SHARE);
  if (kept < 0 || kept >= ranked.length - 1) kept = ranked.length;

  const slices: RingSlice<T>[] = ranked.slice(0, kept).map(({ item, value }) => ({ kind: "item", item, value }));
  const folded = ranked.slice(kept);
  if (folded.length > 0) {
    slices.push({
      kind: "others",
      items: folded.map(({ item }) => item),
      count: folded.length,
      value: folded.reduce((sum, { value }) => sum + value, 0),
    });
  }
  return { slices, gapDegrees: gapDegrees(slices.length) };
}

/** min(2, 36 / n) degrees between n slices; none for a single slice. */
export function gapDegrees(sliceCount: number): number {
  if (sliceCount <= 1) return 0;
  return Math.min(MAX_GAP_DEGREES, ALL_GAPS_DEGREES / sliceCount);
}
