// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { restoreChartContents, skipInClone, thinCircles } from "./pdf-clone";
import { mountReport } from "./pdf-layout";

const CHART =
  `<svg xmlns="http://www.w3.org/2000/svg" width="60" height="40" viewBox="0 0 60 40">` +
  `<rect x="0" y="0" width="60" height="40" fill="#ffffff"/><g><circle cx="1" cy="2" r="3"/></g><text x="5" y="9">Title</text></svg>`;
const REPORT =
  `<html><head><style>h1{color:red}</style></head><body><h1>Report</h1><div class="chart-card">${CHART}</div>` +
  `<div class="chart-card">${CHART.replace("Title", "Second")}</div></body></html>`;

afterEach(() => {
  document.body.replaceChildren();
});

function page() {
  const app = document.createElement("main");
  app.innerHTML = `<nav><svg><path d="M0 0"/></svg></nav><p>app</p>`;
  document.body.append(app);
  const container = mountReport(REPORT);
  return { app, container };
}

describe("what the rasteriser copies of the page", () => {
  it("leaves out the charts' inner elements and the page outside the report, and keeps the rest", () => {
    const { app, container } = page();
    const skip = skipInClone(container);
    const [chart] = Array.from(container.querySelectorAll("svg"));
    const cases: [string, Element, boolean][] = [
      ["the report's box", container, false],
      ["the report's heading", container.querySelector("h1")!, false],
      ["the report's style sheet", container.querySelector("style")!, false],
      ["a chart's root", chart, false],
      ["a chart's rectangle", chart.querySelector("rect")!, true],
      ["an element nested in a chart", chart.querySelector("circle")!, true],
      ["the body, which holds the report", document.body, false],
      ["the page's head", document.head, false],
      ["the app beside the report", app, true],
      ["an icon of the app", app.querySelector("path")!, true],
    ];
    for (const [name, element, skipped] of cases) expect([name, skip(element)]).toEqual([name, skipped]);
  });

  it("puts each chart's own elements back under its copied root, in order", () => {
    const { container } = page();
    const frame = document.implementation.createHTMLDocument("copy");
    const copy = frame.importNode(container, false);
    // As the rasteriser copies it: the boxes and chart roots, without the charts' inner elements.
    for (const card of Array.from(container.querySelectorAll(".chart-card"))) {
      const cardCopy = frame.importNode(card, false);
      cardCopy.append(frame.importNode(card.querySelector("svg")!, false));
      copy.append(cardCopy);
    }
    frame.body.append(copy);

    restoreChartContents(container, copy, 3);

    const charts = Array.from(copy.querySelectorAll("svg"));
    expect(charts.map((svg) => svg.querySelector("text")?.textContent)).toEqual(["Title", "Second"]);
    expect(charts[0].innerHTML).toBe(container.querySelector("svg")!.innerHTML);
    expect(charts[0].querySelector("circle")!.namespaceURI).toBe("http://www.w3.org/2000/svg");
    expect(charts[0].ownerDocument).toBe(frame);
  });
});

describe("thinning a chart's circles for the image", () => {
  const circle = (cx: number, cy: number, r = 3, fill = "#3b82f6") =>
    `<circle cx="${cx}" cy="${cy}" r="${r}" fill="${fill}"/>`;
  it.each([
    [
      "centres on one image pixel: the first is kept",
      [circle(10, 5), circle(10.1, 5.1), circle(9.9, 4.9)],
      3,
      ["10 5"],
    ],
    ["centres a pixel apart: both kept", [circle(10, 5), circle(10.34, 5)], 3, ["10 5", "10.34 5"]],
    ["the same centres at a coarser scale", [circle(10, 5), circle(10.34, 5)], 1, ["10 5"]],
    [
      "another radius or colour is another shape",
      [circle(10, 5), circle(10, 5, 4), circle(10, 5, 3, "#ef4444")],
      3,
      ["10 5", "10 5", "10 5"],
    ],
    [
      "a circle covered again later stays at its first place",
      [circle(1, 1), circle(2, 2), circle(1, 1)],
      3,
      ["1 1", "2 2"],
    ],
  ])("%s", (_, circles, pixels, kept) => {
    const doc = new DOMParser().parseFromString(
      `<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0"/>${circles.join("")}</svg>`,
      "image/svg+xml",
    );
    const svg = doc.documentElement as unknown as SVGSVGElement;
    thinCircles(svg, pixels);
    expect(
      Array.from(svg.querySelectorAll("circle"), (c) => `${c.getAttribute("cx")} ${c.getAttribute("cy")}`),
    ).toEqual(kept);
    expect(svg.querySelector("path")).not.toBeNull();
  });
});
