// The PDF report, made inside the page: the HTML report laid out off screen,
// rasterised at 3× and cut into A4 pages of JPEG images.
import { progressStore, trackedCall } from "@/core/progress";
import { chooseSaveTarget, writeBytesTo, type SaveTarget } from "@/core/shell";
import { htmlReport } from "./html-report";
import { paintReportBackground } from "./pdf-background";
import { restoreChartContents, skipInClone } from "./pdf-clone";
import { paintSectionShadows, removeSectionShadows, sectionBoxes, type ShadowBox } from "./pdf-shadows";
import { PDF_ROOT_CLASS, layoutSize, mountReport } from "./pdf-layout";
import { CONTENT_WIDTH_MM, PAGE_MARGIN_MM, pdfSlices, type PdfSlice } from "./pdf-slices";
import type { ReportModel } from "./report-model";

export const PDF_SCALE = 3;
export const PDF_JPEG_QUALITY = 0.95;

/** Timeline mark of the PDF's making (layout, rasterising, pages), read by the page benchmark. */
export const PDF_MEASURE = "tallyra:export-pdf";

/** The progress label of the PDF's making (see `useProgress`): pages rasterised of all. */
export const PDF_PROGRESS = "export-pdf";

/** A band of the laid-out report in CSS pixels: from `top`, `height` high, across the full `width`. */
export interface LayoutBand {
  top: number;
  height: number;
  width: number;
  /** The whole layout's height: the rasteriser lays the copy out in a window this high. */
  layoutHeight: number;
}

/**
 * Draws a band of the container at 3× on a canvas, leaving out the backgrounds of the
 * container and of the report's root box and the sections' shadows (the caller paints
 * them: white, then `paintReportBackground` and `paintSectionShadows`).
 */
export type Rasterise = (container: HTMLElement, band: LayoutBand) => Promise<HTMLCanvasElement>;

export interface PdfDeps {
  /** The save dialog (null when cancelled). */
  chooseTarget(defaultPath: string): Promise<SaveTarget | null>;
  write(target: SaveTarget, bytes: Uint8Array): Promise<unknown>;
  rasterise: Rasterise;
}

const html2canvasBand: Rasterise = async (container, band) => {
  const { default: html2canvas } = await import("html2canvas-pro");
  return html2canvas(container, {
    backgroundColor: null,
    ignoreElements: skipInClone(container),
    onclone: (_, copy) => {
      restoreChartContents(container, copy, PDF_SCALE);
      removeSectionShadows(copy);
      copy.style.background = "none";
      const root = copy.querySelector<HTMLElement>(`.${PDF_ROOT_CLASS}`);
      if (root) root.style.background = "none";
    },
    scale: PDF_SCALE,
    useCORS: true,
    x: 0,
    y: band.top,
    width: band.width,
    height: band.height,
    windowWidth: band.width,
    windowHeight: band.layoutHeight,
    scrollX: 0,
    scrollY: 0,
  });
};

export const defaultPdfDeps: PdfDeps = {
  chooseTarget: (defaultPath) =>
    chooseSaveTarget({ defaultPath, filters: [{ name: "PDF", extensions: ["pdf"] }] }, defaultPath),
  write: (target, bytes) => writeBytesTo(target, bytes, "application/pdf"),
  rasterise: html2canvasBand,
};

function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const context = canvas.getContext("2d");
  if (!context) throw new Error("Cannot create 2D canvas context for PDF export");
  return context;
}

/** Waits for the page's fonts (when it can tell) and for one display frame. */
async function settled(): Promise<void> {
  await document.fonts?.ready;
  await new Promise<void>((resolve) => requestAnimationFrame(() => resolve()));
}

async function jpegBytes(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, "image/jpeg", PDF_JPEG_QUALITY));
  if (!blob) throw new Error("JPEG encoding failed");
  return new Uint8Array(await blob.arrayBuffer());
}

/**
 * Pages rasterised in one pass. One pass per page costs the rasteriser's fixed work
 * (a copy of the whole document, its styles read afresh) on every page: measured in
 * the window on a 20,683 px report, 12 passes had not finished after 10 minutes
 * while one pass took 6.4. One pass for everything needs a canvas as high as the
 * whole image, which grows with the report without bound (860 MB of pixels for
 * 20,000 px, past the 268 million pixels of a 16,384 px square at 25,000 px).
 * Bands of 6 pages (112 million pixels, 450 MB) bound the canvas and keep the
 * passes few.
 */
export const PAGES_PER_BAND = 6;

/** A band of the image rasterised in one pass: its top row and height in image pixels. */
export interface RasterBand {
  top: number;
  height: number;
}

/** The slices grouped into bands of up to `pagesPerBand` pages, from the top. */
export function rasterBands(slices: PdfSlice[], pagesPerBand = PAGES_PER_BAND): RasterBand[] {
  const bands: RasterBand[] = [];
  for (let k = 0; k < slices.length; k += pagesPerBand) {
    const group = slices.slice(k, k + pagesPerBand);
    const last = group[group.length - 1];
    bands.push({ top: group[0].top, height: last.top + last.height - group[0].top });
  }
  return bands;
}

/** Where one page of the document comes from: rows of one band's canvas. */
export interface PagePlacement {
  /** Index of the band whose canvas holds the page. */
  band: number;
  /** The page's first row in that band's canvas (image row minus the band's top). */
  sourceTop: number;
  /** The page's first row in the whole image (for its backdrop). */
  imageTop: number;
  height: number;
  heightMm: number;
}

/**
 * Each page's band and rows within the band's canvas, in page order. Every slice
 * lies inside exactly one band, since bands are whole groups of slices.
 */
export function pagePlacements(slices: PdfSlice[], bands: RasterBand[]): PagePlacement[] {
  const placements: PagePlacement[] = [];
  let b = 0;
  for (const slice of slices) {
    while (b < bands.length - 1 && slice.top >= bands[b].top + bands[b].height) b++;
    placements.push({
      band: b,
      sourceTop: slice.top - bands[b].top,
      imageTop: slice.top,
      height: slice.height,
      heightMm: slice.heightMm,
    });
  }
  return placements;
}

/** What a page paints under its slice of the band: the report's size and its sections' boxes. */
interface Backdrop {
  width: number;
  height: number;
  shadows: ShadowBox[];
}

/**
 * The report's background and section shadows behind a page, drawn at one canvas pixel
 * per CSS pixel onto `page`, which shows the report at 3× from image row `top`. Both
 * are smooth gradients and blurs, the same to the eye when scaled up, and painting
 * them at full size cost about a second a page (a radial gradient over 19 million
 * pixels, twice, and the blurs).
 */
function paintBackdrop(
  page: CanvasRenderingContext2D,
  { width, height, shadows }: Backdrop,
  top: number,
  rows: number,
) {
  const backdrop = document.createElement("canvas");
  try {
    const cssTop = top / PDF_SCALE;
    backdrop.width = width;
    backdrop.height = Math.ceil(rows / PDF_SCALE);
    const context = context2d(backdrop);
    context.setTransform(1, 0, 0, 1, 0, -cssTop);
    paintReportBackground(context, width, height);
    context.setTransform(1, 0, 0, 1, 0, 0);
    paintSectionShadows(context, shadows, 1, cssTop);
    page.drawImage(backdrop, 0, 0, backdrop.width * PDF_SCALE, backdrop.height * PDF_SCALE);
  } finally {
    backdrop.width = backdrop.height = 0;
  }
}

/**
 * One page's image: a white canvas as wide as the whole image, the report's background
 * and section shadows painted on it, and the page's slice of its band on top.
 */
async function pageImage(band: HTMLCanvasElement, backdrop: Backdrop, placement: PagePlacement) {
  const page = document.createElement("canvas");
  try {
    page.width = backdrop.width * PDF_SCALE;
    page.height = placement.height;
    const context = context2d(page);
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, page.width, page.height);
    paintBackdrop(context, backdrop, placement.imageTop, placement.height);
    const { sourceTop, height } = placement;
    context.drawImage(band, 0, sourceTop, band.width, height, 0, 0, band.width, height);
    return await jpegBytes(page);
  } finally {
    // Give the pixels back now rather than at the next collection.
    page.width = page.height = 0;
  }
}

/** Tells how many pages are rasterised of all. */
export type PdfProgress = (done: number, total: number) => void;

/** The A4 document of a laid-out report: one JPEG page per slice, 194 mm wide at (8 mm, 8 mm). */
async function renderPdf(container: HTMLElement, rasterise: Rasterise, onProgress?: PdfProgress): Promise<Uint8Array> {
  const { jsPDF } = await import("jspdf");
  const { width, height } = layoutSize(container);
  const slices = pdfSlices(width * PDF_SCALE, height * PDF_SCALE);
  // A report laid out to nothing (no width or height) would give a blank page.
  if (slices.length === 0 || width === 0) throw new Error("The report was laid out empty");
  const backdrop: Backdrop = { width, height, shadows: sectionBoxes(container) };
  const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  const bands = rasterBands(slices);
  const placements = pagePlacements(slices, bands);
  let done = 0;
  onProgress?.(0, placements.length);
  for (const [index, band] of bands.entries()) {
    const canvas = await rasterise(container, {
      top: band.top / PDF_SCALE,
      height: band.height / PDF_SCALE,
      width,
      layoutHeight: height,
    });
    try {
      for (const placement of placements) {
        if (placement.band !== index) continue;
        const image = await pageImage(canvas, backdrop, placement);
        if (done > 0) pdf.addPage();
        pdf.addImage(
          image,
          "JPEG",
          PAGE_MARGIN_MM,
          PAGE_MARGIN_MM,
          CONTENT_WIDTH_MM,
          placement.heightMm,
          undefined,
          "FAST",
        );
        onProgress?.(++done, placements.length);
        // One page's encoding at a time: the page draws in between.
        await nextTask();
      }
    } finally {
      canvas.width = canvas.height = 0;
    }
  }
  return new Uint8Array(pdf.output("arraybuffer"));
}

const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Asks where to save, then makes the PDF and writes it. True when a file was written;
 * false when cancelled or when anything failed (no message). The off-screen layout is
 * removed in every case.
 */
export async function exportPdfReport(
  model: ReportModel,
  baseName: string,
  deps: PdfDeps = defaultPdfDeps,
): Promise<boolean> {
  const target = await deps.chooseTarget(`${baseName}.pdf`).catch(() => null);
  if (!target) return false;
  let container: HTMLElement | undefined;
  try {
    const start = performance.now();
    container = mountReport(htmlReport(model));
    await settled();
    const laidOut = container;
    const bytes = await trackedCall(PDF_PROGRESS, (call) =>
      renderPdf(laidOut, deps.rasterise, (done, total) => progressStore.receive({ call, phase: "pages", done, total })),
    );
    performance.measure(PDF_MEASURE, { start, detail: { bytes: bytes.length, ...layoutSize(container) } });
    await deps.write(target, bytes);
    return true;
  } catch {
    return false;
  } finally {
    container?.remove();
  }
}
