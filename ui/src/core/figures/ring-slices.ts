// Which slices a ring or pie draws. One slice per item stops working once items are
// many: a project of 208 contributors with 2 degrees between slices needs 416 degrees
// of gaps alone, and the chart paints nothing. So every ring and pie of the page and
// of the reports draws:
//  - no slice for an item without a positive value (it has no share to show);
//  - every item that keeps at least 1% of the ring (3.6 degrees, still visible and
//    hoverable) as a slice of its own, in the given order (the callers give their
//    rows largest first, so these are the top items);
//  - everything smaller folded into one grey "Others (N)" slice at the end, unless
//    only one item would fold (then it keeps its own slice: one slice for one);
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
  /** In the given order; the folded slice last. */
  slices: RingSlice<T>[];
  /** Degrees between two slices; 0 for a ring of one slice (a full circle). */
  gapDegrees: number;
}

const positive = (value: number): boolean => Number.isFinite(value) && value > 0;

export function ringSlices<T>(items: readonly T[], valueOf: (item: T) => number): RingLayout<T> {
  const drawn = items.map((item) => ({ item, value: valueOf(item) })).filter(({ value }) => positive(value));
  const total = drawn.reduce((sum, { value }) => sum + value, 0);
  const small = ({ value }: { value: number }) => value / total < MIN_SLICE_SHARE;
  const folds = drawn.filter(small).length > 1;

  const slices: RingSlice<T>[] = drawn
    .filter((entry) => !folds || !small(entry))
    .map(({ item, value }) => ({ kind: "item", item, value }));
  const folded = folds ? drawn.filter(small) : [];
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

/** A slice with its own name and colour, the shape of the page's pies. */
export interface NamedSlice {
  name: string;
  value: number;
  color: string;
}

/** The slices of named rows under the rule, the folded one named "Others (N)" in grey. */
export function namedRingSlices(rows: readonly NamedSlice[]): { slices: NamedSlice[]; gapDegrees: number } {
  const layout = ringSlices(rows, (row) => row.value);
  const slices = layout.slices.map((slice) =>
    slice.kind === "item"
      ? { name: slice.item.name, value: slice.value, color: slice.item.color }
      : { name: othersLabel(slice.count), value: slice.value, color: OTHERS_COLOR },
  );
  return { slices, gapDegrees: layout.gapDegrees };
}
