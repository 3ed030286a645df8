import { describe, expect, it } from "vitest";
import { ROW_MARGIN, rowWindow } from "./row-window";

describe("rowWindow", () => {
  it.each([
    // scrollTop, viewHeight, rowHeight, count, expected
    ["no rows", 0, 500, 50, 0, { first: 0, end: 0 }],
    ["fewer rows than fill the box", 0, 500, 50, 5, { first: 0, end: 5 }],
    ["at the top", 0, 500, 50, 2085, { first: 0, end: 11 + ROW_MARGIN }],
    ["scrolled into the middle", 50_000, 500, 50, 2085, { first: 1000 - ROW_MARGIN, end: 1011 + ROW_MARGIN }],
    [
      "a row partly scrolled out stays drawn",
      50_025,
      500,
      50,
      2085,
      { first: 1000 - ROW_MARGIN, end: 1011 + ROW_MARGIN },
    ],
    ["at the bottom", 2085 * 50 - 500, 500, 50, 2085, { first: 2075 - ROW_MARGIN, end: 2085 }],
    ["scrolled past the end (elastic scrolling)", 10 ** 7, 500, 50, 2085, { first: 2084 - ROW_MARGIN, end: 2085 }],
    ["scrolled above the top", -80, 500, 50, 2085, { first: 0, end: 11 + ROW_MARGIN }],
    ["a box not laid out yet", 0, 0, 50, 2085, { first: 0, end: 20 + ROW_MARGIN }],
    ["rows not measured yet", 0, 500, 0, 2085, { first: 0, end: 20 + ROW_MARGIN }],
  ])("%s", (_, scrollTop, viewHeight, rowHeight, count, expected) => {
    expect(rowWindow(scrollTop, viewHeight, rowHeight, count)).toEqual(expected);
  });

  it("draws every row in view wherever the box is scrolled", () => {
    const rowHeight = 37;
    const viewHeight = 480;
    for (let scrollTop = 0; scrollTop <= 2085 * rowHeight; scrollTop += 211) {
      const { first, end } = rowWindow(scrollTop, viewHeight, rowHeight, 2085);
      const firstInView = Math.floor(scrollTop / rowHeight);
      const lastInView = Math.min(2084, Math.floor((scrollTop + viewHeight - 1) / rowHeight));
      expect(first).toBeLessThanOrEqual(firstInView);
      expect(end).toBeGreaterThan(lastInView);
    }
  });
});
