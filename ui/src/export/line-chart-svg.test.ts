// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { attributesOf, parseSvg } from "@/test/parse-svg";
import { lineChartSvg } from "./line-chart-svg";

const points = (...values: number[]) => values.map((value, k) => ({ label: `#${k + 1}`, value }));

describe("lineChartSvg", () => {
  it.each([
    { name: "a single point sits at x = 30", values: [7], d: "M 30 30", circles: [["30", "30"]] },
    {
      name: "three points spread over the plot",
      values: [0, 50, 100],
      d: "M 30 170 L 250 100 L 470 30",
      circles: [
        ["30", "170"],
        ["250", "100"],
        ["470", "30"],
      ],
    },
    {
      // max = max(1, values) keeps an all-zero series on the x axis.
      name: "zeros lie on the axis",
      values: [0, 0],
      d: "M 30 170 L 470 170",
      circles: [
        ["30", "170"],
        ["470", "170"],
      ],
    },
    {
      // min = min(0, values): a negative value lowers the bottom of the range.
      name: "negative values stretch the range",
      values: [-10, 30],
      d: "M 30 170 L 470 30",
      circles: [
        ["30", "170"],
        ["470", "30"],
      ],
    },
    {
      name: "thirds are written in their shortest round-trip form",
      values: [0, 1, 2, 3],
      d: "M 30 170 L 176.66666666666666 123.33333333333333 L 323.3333333333333 76.66666666666666 L 470 30",
      circles: [
        ["30", "170"],
        ["176.66666666666666", "123.33333333333333"],
        ["323.3333333333333", "76.66666666666666"],
        ["470", "30"],
      ],
    },
  ])("$name", ({ values, d, circles }) => {
    const svg = parseSvg(lineChartSvg(points(...values)));
    const [path] = attributesOf(svg, "path");
    expect(path).toMatchObject({
      d,
      fill: "none",
      stroke: "#2563EB",
      "stroke-width": "2",
      "stroke-linecap": "round",
      "stroke-linejoin": "round",
    });
    expect(attributesOf(svg, "circle").map((c) => [c.cx, c.cy])).toEqual(circles);
    expect(attributesOf(svg, "circle").every((c) => c.r === "3" && c.fill === "#2563EB")).toBe(true);
  });

  it("draws both axes and uses the given stroke and size", () => {
    const svg = parseSvg(lineChartSvg(points(1, 2), { width: 300, height: 100, stroke: "#ff0000" }));
    expect(attributesOf(svg, "line")).toEqual([
      { x1: "30", y1: "70", x2: "270", y2: "70", stroke: "#cbd5e1", "stroke-width": "1" },
      { x1: "30", y1: "30", x2: "30", y2: "70", stroke: "#cbd5e1", "stroke-width": "1" },
    ]);
    expect(attributesOf(svg, "path")[0].stroke).toBe("#ff0000");
    expect(attributesOf(svg, "circle")[1]).toMatchObject({ cx: "270", cy: "30", fill: "#ff0000" });
  });
});
