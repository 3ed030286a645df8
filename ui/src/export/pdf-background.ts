// The report's page background (a vertical wash under two corner glows), painted
// straight onto the canvas behind each PDF page. The rasteriser draws a radial gradient on a
// scratch canvas twice its radius wide and high: for a report 21,000 px high the
// corner glows reach 21,000 px, so that canvas would be 42,000 px square, far past
// what the web view allocates (the export then failed with an InvalidStateError
// after minutes of work). Painted here, each page costs only its own rows.

interface Glow {
  /** Centre as a fraction of the box's width (at the top edge). */
  x: number;
  rgb: string;
  alpha: number;
}

// As in the report's style sheet: the first glow is drawn on top.
const GLOWS: Glow[] = [
  { x: 1, rgb: "14,165,233", alpha: 0.12 },
  { x: 0, rgb: "37,99,235", alpha: 0.14 },
];
const GLOW_END = 0.35;
const WASH_TOP = "#eef5ff";
const WASH_BOTTOM = "#ecfeff";

/**
 * Paints the background of a `width` × `height` CSS-pixel report onto a context whose
 * transform maps CSS pixels of the report to the canvas (scale and page offset set by
 * the caller). Gradients as CSS draws them: the wash from top to bottom, each glow a
 * circle reaching the farthest corner and fading out at 35% of that radius.
 */
export function paintReportBackground(context: CanvasRenderingContext2D, width: number, height: number): void {
  const wash = context.createLinearGradient(0, 0, 0, height);
  wash.addColorStop(0, WASH_TOP);
  wash.addColorStop(1, WASH_BOTTOM);
  context.fillStyle = wash;
  context.fillRect(0, 0, width, height);
  for (const { x, rgb, alpha } of GLOWS) {
    const cx = x * width;
    const radius = Math.hypot(Math.max(cx, width - cx), height);
    const glow = context.createRadialGradient(cx, 0, 0, cx, 0, radius);
    // CSS fades to transparent with the colour kept (premultiplied); a canvas gradient
    // would turn towards the stop's own colour, so the end stop keeps the glow's.
    glow.addColorStop(0, `rgba(${rgb},${alpha})`);
    glow.addColorStop(GLOW_END, `rgba(${rgb},0)`);
    context.fillStyle = glow;
    context.fillRect(0, 0, width, Math.min(height, radius * GLOW_END));
  }
}
