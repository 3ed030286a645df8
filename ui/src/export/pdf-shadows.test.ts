// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { mountReport } from "./pdf-layout";
import { paintSectionShadows, removeSectionShadows, sectionBoxes } from "./pdf-shadows";

/** A context that records the shadow state at each fill, and the shapes' first corner. */
function recorder(width: number, height: number) {
  const fills: { at: number[]; blur: number; offset: number[]; color: string; transform: number[] }[] = [];
  let start: number[] = [];
  let transform: number[] = [];
  const context = {
    canvas: { width, height },
    shadowBlur: 0,
    shadowOffsetX: 0,
    shadowOffsetY: 0,
    shadowColor: "",
    fillStyle: "",
    save: () => {},
    restore: () => {},
    setTransform: (...m: number[]) => (transform = m),
    beginPath: () => {},
    moveTo: (x: number, y: number) => (start = [x, y]),
    arcTo: () => {},
    closePath: () => {},
    fill() {
      fills.push({
        at: start,
        blur: this.shadowBlur,
        offset: [this.shadowOffsetX, this.shadowOffsetY],
        color: this.shadowColor,
        transform,
      });
    },
  };
  return { context: context as unknown as CanvasRenderingContext2D, fills };
}

afterEach(() => {
  vi.restoreAllMocks();
  document.body.replaceChildren();
});

describe("the sections' shadows on a page canvas", () => {
  const boxes = [
    { left: 28, top: 100, width: 1144, height: 400 },
    { left: 28, top: 1900, width: 1144, height: 400 },
    { left: 28, top: 4000, width: 1144, height: 400 },
  ];

  it.each([
    // A page of 5,214 image rows at 3×: CSS rows 0 to 1,738; the second section's shadow starts 106 px below it.
    { pageTop: 0, painted: [100] },
    // The page ends 17 px above the second section, within its shadow's reach of 56 px.
    { pageTop: 3 * (1900 - 17) - 5214, painted: [100, 1900] },
    // CSS rows 1,738 to 3,476: the first section's shadow ends 44 px above the page.
    { pageTop: 5214, painted: [1900] },
  ])("paints the shadows that reach the page from image row $pageTop", ({ pageTop, painted }) => {
    const { context, fills } = recorder(3600, 5214);
    paintSectionShadows(context, boxes, 3, pageTop);
    expect(fills.map((fill) => fill.at[1])).toEqual(painted);
  });

  it("draws each shape off the canvas and moves only its shadow, blur and offset scaled to the image", () => {
    const { context, fills } = recorder(3600, 5214);
    paintSectionShadows(context, boxes.slice(0, 1), 3, 0);
    const far = 3600 + 56 * 3 * 2;
    expect(fills).toEqual([
      {
        at: [28 + 12, 100],
        blur: 72,
        offset: [far, 24],
        color: "rgba(15,23,42,.06)",
        transform: [3, 0, 0, 3, -far, -0],
      },
    ]);
  });
});

describe("the sections in the laid-out report and in its copy", () => {
  const REPORT = "<html><body><h1>R</h1><section>a</section><section>b</section></body></html>";

  it("measures each section's box from the report's top left corner", () => {
    const container = mountReport(REPORT);
    const rects = new Map<Element, DOMRect>([
      [container, new DOMRect(0, -50, 1200, 3000)],
      ...Array.from(
        container.querySelectorAll("section"),
        (s, k) => [s, new DOMRect(28, 100 + k * 500, 1144, 400)] as const,
      ),
    ]);
    vi.spyOn(Element.prototype, "getBoundingClientRect").mockImplementation(function (this: Element) {
      return rects.get(this) ?? new DOMRect();
    });
    expect(sectionBoxes(container)).toEqual([
      { left: 28, top: 150, width: 1144, height: 400 },
      { left: 28, top: 650, width: 1144, height: 400 },
    ]);
  });

  it("takes the shadow off every section of the copy", () => {
    const container = mountReport(REPORT);
    removeSectionShadows(container);
    expect(Array.from(container.querySelectorAll("section"), (s) => s.style.boxShadow)).toEqual(["none", "none"]);
  });
});
