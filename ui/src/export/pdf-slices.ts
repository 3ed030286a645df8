// Cutting the report's image into A4 pages: 210 × 297 mm portrait with 8 mm margins.

export const PAGE_WIDTH_MM = 210;
export const PAGE_HEIGHT_MM = 297;
export const PAGE_MARGIN_MM = 8;
export const CONTENT_WIDTH_MM = PAGE_WIDTH_MM - 2 * PAGE_MARGIN_MM;
export const CONTENT_HEIGHT_MM = PAGE_HEIGHT_MM - 2 * PAGE_MARGIN_MM;

/** One page's band of the image: its top row and height in pixels, and its drawn height in mm. */
export interface PdfSlice {
  top: number;
  height: number;
  heightMm: number;
}

/** Pixels of the image that fill one page's content box when the image is 194 mm wide. */
export function sliceHeightPx(imageWidth: number): number {
  return Math.max(1, Math.floor((CONTENT_HEIGHT_MM * imageWidth) / CONTENT_WIDTH_MM));
}

/** The image cut from top to bottom into page slices; the last one is shorter. */
export function pdfSlices(imageWidth: number, imageHeight: number): PdfSlice[] {
  const step = sliceHeightPx(imageWidth);
  const slices: PdfSlice[] = [];
  for (let top = 0; top < imageHeight; top += step) {
    const height = Math.min(step, imageHeight - top);
    slices.push({ top, height, heightMm: (height * CONTENT_WIDTH_MM) / imageWidth });
  }
  return slices;
}
