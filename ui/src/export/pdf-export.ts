// The PDF report, made inside the page: the HTML report laid out off screen,
// rasterised at 3× and cut into A4 pages of JPEG images.
import { chooseSaveTarget, writeBytesTo, type SaveTarget } from "@/core/shell";
import { htmlReport } from "./html-report";
import { paintReportBackground } from "./pdf-background";
import { PDF_ROOT_CLASS, layoutSize, mountReport } from "./pdf-layout";
import { CONTENT_WIDTH_MM, PAGE_MARGIN_MM, pdfSlices, type PdfSlice } from "./pdf-slices";
import type { ReportModel } from "./report-model";

export const PDF_SCALE = 3;
export const PDF_JPEG_QUALITY = 0.95;

/** Timeline mark of the PDF's making (layout, rasterising, pages), read by the page benchmark. */
export const PDF_MEASURE = "tallyra:export-pdf";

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
 * container and of the report's root box (the caller paints them: white, then
 * `paintReportBackground`).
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
    onclone: (_, copy) => {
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
 * One page's image: a white canvas as wide as the whole image, the report's background
 * painted on it, and the page's slice of the report rasterised on its own on top. Rasterising page by page keeps one page's pixels
 * in memory at a time; the whole image of a long report (3,600 × 60,000 px for
 * 20,000 px) would be close to a gigabyte.
 */
async function pageImage(container: HTMLElement, width: number, height: number, slice: PdfSlice, rasterise: Rasterise) {
  const band = await rasterise(container, { top: slice.top / PDF_SCALE, height: slice.height / PDF_SCALE, width, layoutHeight: height });
  const page = document.createElement("canvas");
  try {
    page.width = width * PDF_SCALE;
    page.height = slice.height;
    const context = context2d(page);
    context.fillStyle = "#ffffff";
    context.fillRect(0, 0, page.width, page.height);
    context.setTransform(PDF_SCALE, 0, 0, PDF_SCALE, 0, -slice.top);
    paintReportBackground(context, width, height);
    context.setTransform(1, 0, 0, 1, 0, 0);
    context.drawImage(band, 0, 0);
    return await jpegBytes(page);
  } finally {
    // Give the pixels back now rather than at the next collection.
    band.width = band.height = 0;
    page.width = page.height = 0;
  }
}

/** The A4 document of a laid-out report: one JPEG page per slice, 194 mm wide at (8 mm, 8 mm). */
async function renderPdf(container: HTMLElement, rasterise: Rasterise): Promise<Uint8Array> {
  const { jsPDF } = await import("jspdf");
  const { width, height } = layoutSize(container);
  const slices = pdfSlices(width * PDF_SCALE, height * PDF_SCALE);
  // A report laid out to nothing (no width or height) would give a blank page.
  if (slices.length === 0 || width === 0) throw new Error("The report was laid out empty");
  const pdf = new jsPDF({ orientation: "portrait", unit: "mm", format: "a4" });
  for (const [k, slice] of slices.entries()) {
    const image = await pageImage(container, width, height, slice, rasterise);
    if (k > 0) pdf.addPage();
    pdf.addImage(image, "JPEG", PAGE_MARGIN_MM, PAGE_MARGIN_MM, CONTENT_WIDTH_MM, slice.heightMm, undefined, "FAST");
  }
  return new Uint8Array(pdf.output("arraybuffer"));
}

/**
 * Asks where to save, then makes the PDF and writes it. True when a file was written;
 * false when cancelled or when anything failed (no message). The off-screen layout is
 * removed in every case.
 */
export async function exportPdfReport(model: ReportModel, baseName: string, deps: PdfDeps = defaultPdfDeps): Promise<boolean> {
  const target = await deps.chooseTarget(`${baseName}.pdf`).catch(() => null);
  if (!target) return false;
  let container: HTMLElement | undefined;
  try {
    const start = performance.now();
    container = mountReport(htmlReport(model));
    await settled();
    const bytes = await renderPdf(container, deps.rasterise);
    performance.measure(PDF_MEASURE, { start, detail: { bytes: bytes.length, ...layoutSize(container) } });
    await deps.write(target, bytes);
    return true;
  } catch {
    return false;
  } finally {
    container?.remove();
  }
}
