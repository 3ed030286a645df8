// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { exportPdfReport, pagePlacements, rasterBands, type PdfDeps } from "./pdf-export";
import { pdfSlices } from "./pdf-slices";
import { modelWithGit } from "./report-fixtures";

const mounted = () => document.querySelectorAll(".pdf-export-root").length;

function deps(overrides: Partial<PdfDeps> = {}): PdfDeps & { seen: { mountedWhileRasterising: number[] } } {
  const seen = { mountedWhileRasterising: [] as number[] };
  return {
    chooseTarget: vi.fn(async (defaultPath: string) => ({ kind: "file" as const, path: `/out/${defaultPath}` })),
    write: vi.fn(async () => undefined),
    rasterise: vi.fn(async () => {
      seen.mountedWhileRasterising.push(mounted());
      return document.createElement("canvas");
    }),
    ...overrides,
    seen,
  };
}

// jsdom lays nothing out: the report is given the size of two pages at 1200 px.
beforeEach(() => {
  vi.spyOn(Element.prototype, "scrollWidth", "get").mockReturnValue(1200);
  vi.spyOn(Element.prototype, "scrollHeight", "get").mockReturnValue(2000);
});
afterEach(() => vi.restoreAllMocks());

describe("the PDF export's failures", () => {
  it("offers My App.pdf and does nothing more when the dialog is cancelled", async () => {
    const d = deps({ chooseTarget: vi.fn(async () => null) });
    await expect(exportPdfReport(modelWithGit(), "My App", d)).resolves.toBe(false);
    expect(d.chooseTarget).toHaveBeenCalledWith("My App.pdf");
    expect(d.rasterise).not.toHaveBeenCalled();
    expect(mounted()).toBe(0);
  });

  it.each([
    ["the rasteriser fails", { rasterise: vi.fn(async () => Promise.reject(new Error("tainted canvas"))) }],
    // jsdom has no 2D canvas: the page canvas cannot be drawn on.
    ["there is no 2D canvas context", {}],
  ])("returns false without writing or logging when %s, and removes the layout", async (_, overrides) => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const logs = vi.spyOn(console, "log");
    const d = deps(overrides);
    await expect(exportPdfReport(modelWithGit(), "My App", d)).resolves.toBe(false);
    expect(d.rasterise).toHaveBeenCalled();
    expect(d.write).not.toHaveBeenCalled();
    expect(mounted()).toBe(0);
    expect(logs).not.toHaveBeenCalled();
    // jsdom itself reports the missing canvas implementation; nothing else is said.
    for (const [message] of errors.mock.calls) expect(String(message)).toMatch(/Not implemented: HTMLCanvasElement/);
  });

  it("rasterises with the report laid out in the page, from its top, at its full width", async () => {
    const d = deps();
    await exportPdfReport(modelWithGit(), "My App", d);
    expect(d.seen.mountedWhileRasterising).toEqual([1]);
    const [container, band] = vi.mocked(d.rasterise).mock.calls[0];
    expect(container.querySelector(".pdf-export-root h1")).not.toBeNull();
    // Both pages of the 2,000 px report in one pass.
    expect(band).toEqual({ top: 0, height: 2000, width: 1200, layoutHeight: 2000 });
  });
});

describe("rasterising in bands of pages", () => {
  it.each([
    // 20,000 px of report at 3×: 12 pages, two bands of six.
    {
      height: 60000,
      bands: [
        { top: 0, height: 6 * 5214 },
        { top: 6 * 5214, height: 60000 - 6 * 5214 },
      ],
    },
    { height: 6 * 5214, bands: [{ top: 0, height: 6 * 5214 }] },
    {
      height: 6 * 5214 + 3,
      bands: [
        { top: 0, height: 6 * 5214 },
        { top: 6 * 5214, height: 3 },
      ],
    },
    { height: 300, bands: [{ top: 0, height: 300 }] },
  ])("an image 3600 × $height px", ({ height, bands }) => {
    expect(rasterBands(pdfSlices(3600, height))).toEqual(bands);
  });
});

describe("assembling the pages from the bands", () => {
  const step = 5214; // rows of one page of a 3,600 px wide image
  const placementsOf = (height: number, pagesPerBand?: number) => {
    const slices = pdfSlices(3600, height);
    return pagePlacements(slices, rasterBands(slices, pagesPerBand));
  };

  it.each([
    // 13 pages: two full bands of six and one page in a third band.
    { height: 12 * step + 100, pagesPerBand: 6, pages: 13, last: { band: 2, sourceTop: 0, height: 100 } },
    { height: 7 * step, pagesPerBand: 6, pages: 7, last: { band: 1, sourceTop: 0, height: step } },
    { height: 5 * step + 7, pagesPerBand: 2, pages: 6, last: { band: 2, sourceTop: step, height: 7 } },
    { height: 300, pagesPerBand: 6, pages: 1, last: { band: 0, sourceTop: 0, height: 300 } },
  ])("an image 3600 × $height px in bands of $pagesPerBand pages", ({ height, pagesPerBand, pages, last }) => {
    const placements = placementsOf(height, pagesPerBand);
    expect(placements).toHaveLength(pages);
    expect(placements.at(-1)).toMatchObject(last);
    placements.forEach((page, k) => {
      // Page k shows image rows k × step onwards, found in its band's canvas.
      expect(page.imageTop).toBe(k * step);
      expect(page.band).toBe(Math.floor(k / pagesPerBand));
      expect(page.sourceTop).toBe((k % pagesPerBand) * step);
    });
  });

  it("every page lies inside its band's canvas", () => {
    const slices = pdfSlices(3600, 20 * step + 1);
    const bands = rasterBands(slices);
    for (const page of pagePlacements(slices, bands)) {
      expect(page.sourceTop).toBeGreaterThanOrEqual(0);
      expect(page.sourceTop + page.height).toBeLessThanOrEqual(bands[page.band].height);
    }
  });
});
