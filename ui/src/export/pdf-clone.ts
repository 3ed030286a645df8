// What the rasteriser copies of the page. It copies the whole document before it
// draws, and gives every SVG element of the copy the original's full computed
// style, inline: a few hundred properties per element. The report's line chart has
// a circle per commit, so for 20,000 commits that copy took minutes, and the chart,
// serialised with those styles for drawing, grew past 100 MB (the web process peaked
// at 3.2 GB). The charts' own elements are left out of the copy and put back
// afterwards as plain copies: they inherit what they need from the chart's root,
// which keeps its copied style, and no rule of the report's style sheet reaches
// them. The page around the report is left out too; it is never drawn.
//
// The line chart's circles are also thinned in the copy: drawn 480 px wide, 20,000
// commits put some 40 circles on each pixel column, and drawing them all took
// seconds. Of the circles of one radius and colour whose centres fall on the same
// pixel of the PDF's image, only the first is kept: the page shows the same shapes,
// one drawn where many were.

/** The elements the rasteriser need not copy: the charts' inner elements, and the page's body outside `container`. */
export function skipInClone(container: HTMLElement): (element: Element) => boolean {
  const body = container.ownerDocument.body;
  return (element) => {
    if (container.contains(element)) return element instanceof SVGElement && element.ownerSVGElement !== null;
    return body.contains(element) && !element.contains(container);
  };
}

/** The outermost vector documents under `root`, in document order. */
const chartRoots = (root: Element): SVGSVGElement[] =>
  Array.from(root.querySelectorAll("svg")).filter((svg) => svg.ownerSVGElement === null);

/** Image pixels per unit of a chart's own coordinates, drawn at `scale` (1 where it was not laid out). */
function pixelsPerUnit(svg: SVGSVGElement, scale: number): number {
  const drawn = svg.getBoundingClientRect().width;
  const own = svg.viewBox?.baseVal?.width;
  return drawn > 0 && own ? (scale * drawn) / own : scale;
}

/** Removes each circle that another of its radius and colour, earlier, covers on the same image pixel. */
export function thinCircles(svg: SVGSVGElement, pixels: number): void {
  const kept = new Set<string>();
  for (const circle of Array.from(svg.querySelectorAll("circle"))) {
    const at = (name: string) => Math.round(Number(circle.getAttribute(name)) * pixels);
    const key = `${at("cx")} ${at("cy")} ${circle.getAttribute("r")} ${circle.getAttribute("fill")}`;
    if (kept.has(key)) circle.remove();
    else kept.add(key);
  }
}

/**
 * Puts the charts' inner elements, left out of the copy, back under the copied chart
 * roots, with the circles thinned for an image drawn at `scale`.
 */
export function restoreChartContents(container: HTMLElement, copy: HTMLElement, scale: number): void {
  const originals = chartRoots(container);
  chartRoots(copy).forEach((svg, k) => {
    const original = originals[k];
    if (!original) return;
    svg.replaceChildren(...Array.from(original.childNodes, (node) => svg.ownerDocument.importNode(node, true)));
    thinCircles(svg, pixelsPerUnit(original, scale));
  });
}
