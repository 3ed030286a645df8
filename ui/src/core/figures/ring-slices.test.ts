import { describe, expect, it } from "vitest";
import { gapDegrees, ringSlices, type RingSlice } from "./ring-slices";

/** A busy project's lines: a few large contributors and a long tail, as real histories have. */
const zipf = (count: number, top = 100_000) => Array.from({ length: count }, (_, k) => Math.round(top / (k + 1)));
const zeros = (count: number) => Array.from({ length: count }, () => 0);

const describeSlice = (slice: RingSlice<number>) =>
  slice.kind === "item" ? `#${slice.item}` : `others:${slice.count}`;

const cases: {
  name: string;
  values: number[];
  ownSlices: number;
  folded: number;
  gap: number;
}[] = [
  { name: "no items", values: [], ownSlices: 0, folded: 0, gap: 0 },
  { name: "one item", values: [7], ownSlices: 1, folded: 0, gap: 0 },
  { name: "all zero", values: zeros(12), ownSlices: 0, folded: 0, gap: 0 },
  { name: "negative and zero lines get no slice", values: [-50, 300, 0, 100, -1], ownSlices: 2, folded: 0, gap: 2 },
  // 180 equal items are each under 1%: they all fold into one slice.
  { name: "180 equal items", values: Array.from({ length: 180 }, () => 10), ownSlices: 0, folded: 180, gap: 0 },
  {
    name: "two big items and one tiny one do not fold one item alone",
    values: [1000, 1000, 1],
    ownSlices: 3,
    folded: 0,
    gap: 2,
  },
  {
    name: "208 contributors, 87 of them with 0 lines",
    values: [...zipf(121), ...zeros(87)],
    ownSlices: 18,
    folded: 103,
    gap: 36 / 19,
  },
  { name: "2,000 contributors", values: zipf(2000), ownSlices: 12, folded: 1988, gap: 2 },
  {
    name: "2,085 contributors with negatives and zeros",
    values: [...zipf(1700), ...zeros(300), -5, -80, ...zeros(83)],
    ownSlices: 12,
    folded: 1688,
    gap: 2,
  },
  {
    name: "all tiny but one",
    values: [10_000, ...Array.from({ length: 500 }, () => 1)],
    ownSlices: 1,
    folded: 500,
    gap: 2,
  },
];

describe("ringSlices", () => {
  it.each(cases)("$name", ({ values, ownSlices, folded, gap }) => {
    const { slices, gapDegrees: gapBetween } = ringSlices(
      values.map((_, k) => k),
      (k) => values[k],
    );
    const own = slices.filter((slice) => slice.kind === "item");
    const others = slices.filter((slice) => slice.kind === "others");
    expect(own).toHaveLength(ownSlices);
    expect(others.map((slice) => (slice.kind === "others" ? slice.count : 0))).toEqual(folded ? [folded] : []);
    expect(gapBetween).toBeCloseTo(gap, 10);

    // Nothing positive is lost and nothing else is drawn.
    const positive = values.filter((value) => value > 0);
    const total = positive.reduce((sum, value) => sum + value, 0);
    expect(slices.reduce((sum, slice) => sum + slice.value, 0)).toBe(total);
    expect(own.length + folded).toBe(positive.length);

    // Each own slice keeps at least 1% of the ring once anything folds, and the gaps
    // together take at most 36 degrees.
    const smallest = Math.min(...own.map((slice) => slice.value));
    if (own.length && folded) expect(smallest / total).toBeGreaterThanOrEqual(0.01);
    expect(slices.length * gapBetween).toBeLessThanOrEqual(36);
  });

  it("keeps the given order, the folded slice last", () => {
    const values = [5, 100, 0, 100, 3000, 1, 2];
    const { slices } = ringSlices(
      values.map((_, k) => k),
      (k) => values[k],
    );
    expect(slices.map(describeSlice)).toEqual(["#1", "#3", "#4", "others:3"]);
    expect(slices.at(-1)?.value).toBe(8);
  });

  it("ignores values that are not finite numbers", () => {
    const values = [Number.NaN, 4, Number.POSITIVE_INFINITY, 6];
    const { slices } = ringSlices(
      values.map((_, k) => k),
      (k) => values[k],
    );
    expect(slices.map(describeSlice)).toEqual(["#1", "#3"]);
  });
});

describe("gapDegrees", () => {
  it.each([
    [0, 0],
    [1, 0],
    [2, 2],
    [18, 2],
    [36, 1],
    [101, 36 / 101],
  ])("%i slices are %d degrees apart", (count, gap) => {
    expect(gapDegrees(count)).toBeCloseTo(gap, 10);
  });
});
