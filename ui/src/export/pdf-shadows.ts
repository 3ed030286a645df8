// The report's section shadows, painted straight onto the PDF's page canvases. The
// rasteriser draws a blurred shadow through a clip of the whole canvas's outline
// minus the box: on a band canvas of tens of millions of pixels each section's shadow
// took about half a second. The copy it draws is given no section shadows, and each
// page paints the ones it shows, under the band, as a plain blurred shape. The
// sections' background is opaque, so the part of the shadow under the box, which CSS
// leaves out, is covered by the box either way.
import { PDF_ROOT_CLASS } from "./pdf-layout";
import { SECTION_SHADOW } from "./report-styles";

/** A section's border box in CSS pixels, relative to the laid-out report's top left corner. */
export interface ShadowBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

const SECTIONS = `.${PDF_ROOT_CLASS} section`;

/** The boxes of the report's sections, laid out in `container`. */
export function sectionBoxes(container: HTMLElement): ShadowBox[] {
  const origin = container.getBoundingClientRect();
  return Array.from(container.querySelectorAll(SECTIONS), (section) => {
    const box = section.getBoundingClientRect();
    return { left: box.left - origin.left, top: box.top - origin.top, width: box.width, height: box.height };
  });
}

/** Takes the section shadows off the rasteriser's copy of the report. */
export function removeSectionShadows(copy: HTMLElement): void {
  for (const section of Array.from(copy.querySelectorAll<HTMLElement>(SECTIONS))) section.style.boxShadow = "none";
}

function roundedBox(context: CanvasRenderingContext2D, { left, top, width, height }: ShadowBox, radius: number): void {
  const r = Math.min(radius, width / 2, height / 2);
  context.beginPath();
  context.moveTo(left + r, top);
  context.arcTo(left + width, top, left + width, top + height, r);
  context.arcTo(left + width, top + height, left, top + height, r);
  context.arcTo(left, top + height, left, top, r);
  context.arcTo(left, top, left + width, top, r);
  context.closePath();
}

/**
 * Paints the shadows of `boxes` that reach a page: the page's canvas shows the report
 * at `scale` from image row `pageTop` down. Each box is filled far to the left of the
 * canvas and only its shadow is moved onto it; a canvas's shadow blur and offset are
 * in canvas pixels, so they are scaled here (a CSS blur of b is a Gaussian of
 * deviation b/2, as a canvas's shadowBlur of b is).
 */
export function paintSectionShadows(
  context: CanvasRenderingContext2D,
  boxes: ShadowBox[],
  scale: number,
  pageTop: number,
): void {
  const { radius, offsetY, blur, color } = SECTION_SHADOW;
  const reach = offsetY + blur * 2;
  const pageBottom = pageTop + context.canvas.height;
  const far = context.canvas.width + reach * scale * 2;
  context.save();
  context.shadowColor = color;
  context.shadowBlur = blur * scale;
  context.shadowOffsetX = far;
  context.shadowOffsetY = offsetY * scale;
  context.fillStyle = "#ffffff";
  context.setTransform(scale, 0, 0, scale, -far, -pageTop);
  for (const box of boxes) {
    if ((box.top + box.height + reach) * scale <= pageTop || (box.top - reach) * scale >= pageBottom) continue;
    roundedBox(context, box, radius);
    context.fill();
  }
  context.restore();
}
