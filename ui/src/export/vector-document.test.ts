// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { attributesOf, parseSvg, textsOf } from "@/test/parse-svg";
import { barChartSvg } from "./bar-chart-svg";
import { svgDataAddress } from "./data-address";
import { lineChartSvg } from "./line-chart-svg";
import { ringChartSvg } from "./ring-chart-svg";
import { num, type ChartOptions, type ChartPoint } from "./vector-document";

const charts = [
  { name: "line", draw: lineChartSvg, width: 500, height: 200, titleAt: ["30", "18"] },
  { name: "bar", draw: barChartSvg, width: 500, height: 220, titleAt: ["30", "18"] },
  { name: "ring", draw: ringChartSvg, width: 480, height: 220, titleAt: ["16", "16"] },
] as const satisfies {
  name: string;
  draw: (p: ChartPoint[], o?: ChartOptions) => string;
  width: number;
  height: number;
  titleAt: readonly string[];
}[];

const NASTY = `Tom & "Jerry" <O'Brien> ]]> 😀 ✓`;

describe("vector document frame", () => {
  it.each(charts)(
    "$name chart: viewBox, border, white background and escaped title first",
    ({ draw, width, height, titleAt }) => {
      const svg = parseSvg(
        draw(
          [
            { label: "a", value: 3 },
            { label: "b", value: 5 },
          ],
          { title: NASTY },
        ),
      );
      expect(svg.getAttribute("viewBox")).toBe(`0 0 ${width} ${height}`);
      expect(svg.getAttribute("style")).toBe("border:1px solid #e2e8f0;border-radius:4px");
      const [background, title] = Array.from(svg.children);
      expect(background.tagName).toBe("rect");
      expect([
        background.getAttribute("width"),
        background.getAttribute("height"),
        background.getAttribute("fill"),
      ]).toEqual([String(width), String(height), "#ffffff"]);
      expect(title.tagName).toBe("text");
      expect(title.textContent).toBe(NASTY);
      expect([title.getAttribute("x"), title.getAttribute("y")]).toEqual(titleAt);
      expect(title.getAttribute("font-size")).toBe("11");
      expect(title.getAttribute("fill")).toBe("#334155");
      expect(title.getAttribute("font-weight")).toBe("500");
    },
  );

  it.each(charts)("$name chart without points reads No data", ({ draw, width, height }) => {
    const text = draw([], { title: "Ignored", width, height });
    const svg = parseSvg(text);
    expect(svg.getAttribute("viewBox")).toBe(`0 0 ${width} ${height}`);
    expect(svg.getAttribute("style")).toBe("border:1px solid #ccc");
    expect(svg.children).toHaveLength(1);
    expect(attributesOf(svg, "text")).toEqual([
      { x: "50%", y: "50%", "text-anchor": "middle", "dominant-baseline": "middle" },
    ]);
    expect(textsOf(svg)).toEqual(["No data"]);
  });

  it.each(charts)("$name chart takes a size from its options", ({ draw }) => {
    const svg = parseSvg(draw([{ label: "a", value: 1 }], { width: 640, height: 360 }));
    expect(svg.getAttribute("viewBox")).toBe("0 0 640 360");
  });

  it.each(charts)("$name chart stays well-formed and round-trips through its data address", ({ draw }) => {
    const points = [
      { label: NASTY, value: 12.345 },
      { label: "(unbalanced", value: -4 },
      { label: "zero", value: 0 },
    ];
    const text = draw(points, { title: NASTY });
    parseSvg(text);
    const address = svgDataAddress(text);
    expect(address.startsWith("data:image/svg+xml;utf8,")).toBe(true);
    const encoded = address.slice("data:image/svg+xml;utf8,".length);
    expect(encoded).not.toMatch(/[\s()<>"]/);
    expect(decodeURIComponent(encoded)).toBe(text);
  });
});

describe("coordinates", () => {
  it.each([
    { value: 30, text: "30" },
    { value: -0, text: "0" },
    { value: 0.1 + 0.2, text: "0.30000000000000004" },
    { value: 146.66666666666666, text: "146.66666666666666" },
    { value: 1e-7, text: "1e-7" },
  ])("$value is written $text and reads back the same", ({ value, text }) => {
    expect(num(value)).toBe(text);
    expect(Number(num(value)) === value).toBe(true);
  });
});
