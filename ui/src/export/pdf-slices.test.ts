import { describe, expect, it } from "vitest";
import { pdfSlices, sliceHeightPx } from "./pdf-slices";

describe("A4 page slices", () => {
  it.each([
    // A 20,000 px report laid out 1200 px wide and rasterised at 3×.
    { width: 3600, height: 60000, sliceHeight: 5214, pages: 12, last: 60000 - 11 * 5214 },
    { width: 3600, height: 5214, sliceHeight: 5214, pages: 1, last: 5214 },
    { width: 3600, height: 5215, sliceHeight: 5214, pages: 2, last: 1 },
    { width: 1200, height: 100, sliceHeight: 1738, pages: 1, last: 100 },
    { width: 1, height: 3, sliceHeight: 1, pages: 3, last: 1 },
  ])("$width × $height → $pages pages of $sliceHeight px", ({ width, height, sliceHeight, pages, last }) => {
    expect(sliceHeightPx(width)).toBe(sliceHeight);
    const slices = pdfSlices(width, height);
    expect(slices).toHaveLength(pages);
    expect(slices.at(-1)!.height).toBe(last);
    slices.forEach((slice, k) => expect(slice.top).toBe(k * sliceHeight));
    expect(slices.reduce((sum, s) => sum + s.height, 0)).toBe(height);
  });

  it("draws a full slice 194 mm wide and at most 281 mm high", () => {
    const [full] = pdfSlices(3600, 60000);
    expect(full.heightMm).toBeCloseTo((5214 * 194) / 3600, 10);
    expect(full.heightMm).toBeLessThanOrEqual(281);
    expect(pdfSlices(3600, 60000).at(-1)!.heightMm).toBeCloseTo((2646 * 194) / 3600, 10);
  });
});
