// Reads a chart's canvas pixels in the page, to check that a chart paints its shape
// and not only a legend or an empty card.
//
//   await ringCoverage(app.driver, "contributors-ring", { cx: 0.5, cy: 0.45, r: 82 })
//     → share of the angles around the ring (at radius r css px) painted, 0..1
//   await paintedShare(app.driver, "loc-chart") → share of the canvas's pixels in colour, 0..1

/** In the page: the canvases under a test id, drawn one over the other, as one pixel reader. */
const PIXEL_READER = `
  const box = document.querySelector('[data-testid="' + arguments[0] + '"]');
  if (!box) return null;
  const canvases = [...box.querySelectorAll('canvas')].filter((c) => c.width > 0 && c.height > 0);
  if (!canvases.length) return null;
  const rect = canvases[0].getBoundingClientRect();
  const scale = canvases[0].width / rect.width;
  const layers = canvases.map((c) => c.getContext('2d').getImageData(0, 0, c.width, c.height));
  // A pixel counts as painted when some layer has an opaque colour that is not the page's white.
  const painted = (x, y) => {
    const px = Math.round(x * scale), py = Math.round(y * scale);
    return layers.some((l) => {
      if (px < 0 || py < 0 || px >= l.width || py >= l.height) return false;
      const i = (py * l.width + px) * 4, d = l.data;
      return d[i + 3] > 128 && d[i] + d[i + 1] + d[i + 2] < 3 * 235;
    });
  };
  const colourful = (x, y) => {
    const px = Math.round(x * scale), py = Math.round(y * scale);
    return layers.some((l) => {
      const i = (py * l.width + px) * 4, d = l.data;
      const max = Math.max(d[i], d[i + 1], d[i + 2]), min = Math.min(d[i], d[i + 1], d[i + 2]);
      return d[i + 3] > 128 && max - min > 40;
    });
  };
`;

/** Share of 360 points on a circle of radius `r` (css px) around (cx, cy) (fractions of the canvas) that are painted. */
export async function ringCoverage(driver, testId, { cx, cy, r }) {
  return driver.executeScript(
    `${PIXEL_READER}
    const [cx, cy, r] = [arguments[1] * rect.width, arguments[2] * rect.height, arguments[3]];
    let hits = 0;
    for (let a = 0; a < 360; a++) {
      const rad = (a * Math.PI) / 180;
      if (painted(cx + r * Math.cos(rad), cy + r * Math.sin(rad))) hits++;
    }
    return hits / 360;`,
    testId,
    cx,
    cy,
    r,
  );
}

/** Share of the canvas's pixels (sampled every 2 css px) painted in a saturated colour. */
export async function paintedShare(driver, testId) {
  return driver.executeScript(
    `${PIXEL_READER}
    let hits = 0, all = 0;
    for (let y = 0; y < rect.height; y += 2) for (let x = 0; x < rect.width; x += 2) { all++; if (colourful(x, y)) hits++; }
    return hits / all;`,
    testId,
  );
}
