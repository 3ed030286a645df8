import { describe, expect, it } from "vitest";
import { estimateLabelWidth, labelStep, shownLabels, valueTicks } from "./chart-labels";

describe("labelStep", () => {
  it.each([
    // 100 categories over 1000 px: 10 px each; a 30 px label plus 24 px needs 6 of them.
    { count: 100, plotWidth: 1000, labelWidth: 30, step: 6 },
    // Plenty of room: every label.
    { count: 10, plotWidth: 1000, labelWidth: 30, step: 1 },
    // Exactly 54 px per category: still every label.
    { count: 10, plotWidth: 540, labelWidth: 30, step: 1 },
    { count: 10, plotWidth: 539, labelWidth: 30, step: 2 },
    { count: 1, plotWidth: 100, labelWidth: 30, step: 1 },
    { count: 50, plotWidth: 0, labelWidth: 30, step: 1 },
  ])("$count labels of $labelWidth px over $plotWidth px → every $step", ({ count, plotWidth, labelWidth, step }) => {
    expect(labelStep(count, plotWidth, labelWidth)).toBe(step);
  });

  it("keeps neighbouring label boxes at least 24 px apart", () => {
    for (const [count, plotWidth] of [
      [27, 900],
      [365, 1200],
      [2000, 1500],
    ]) {
      const labelWidth = estimateLabelWidth("05-06");
      const step = labelStep(count, plotWidth, labelWidth);
      const shown = shownLabels(0, count - 1, step);
      const unit = plotWidth / count;
      for (let i = 1; i < shown.length; i++) {
        expect((shown[i] - shown[i - 1]) * unit - labelWidth).toBeGreaterThanOrEqual(24);
      }
    }
  });
});

describe("shownLabels", () => {
  it.each([
    { first: 0, last: 10, step: 3, shown: [0, 3, 6, 10] }, // 9 gives way to the last
    { first: 0, last: 9, step: 3, shown: [0, 3, 6, 9] },
    { first: 5, last: 12, step: 4, shown: [5, 12] },
    { first: 4, last: 4, step: 2, shown: [4] },
    { first: 0, last: 3, step: 1, shown: [0, 1, 2, 3] },
  ])("$first..$last every $step → $shown", ({ first, last, step, shown }) => {
    expect(shownLabels(first, last, step)).toEqual(shown);
  });
});

describe("valueTicks", () => {
  it.each([
    // 0..100 over 1000 px: 10 px a unit; a 76 px label plus 24 px needs 10 units.
    { name: "spaced values of the data", values: [0, 1, 5, 10, 11, 19, 20, 35, 100], ticks: [0, 10, 20, 35, 100] },
    {
      name: "the largest value displaces a tick too close to it",
      values: [0, 10, 20, 95, 100],
      ticks: [0, 10, 20, 100],
    },
    { name: "repeated and unordered values", values: [7, 7, 0, 0], ticks: [0, 7] },
    { name: "one value", values: [4, 4], ticks: [4] },
    { name: "no values", values: [], ticks: [] },
  ])("$name", ({ values, ticks }) => {
    expect(valueTicks(values, 1000, 76)).toEqual(ticks);
  });
});
