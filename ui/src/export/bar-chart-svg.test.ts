// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { attributesOf, parseSvg } from "@/test/parse-svg";
import { barChartSvg, barGap } from "./bar-chart-svg";

describe("barChartSvg", () => {
  it("draws one rounded bar per non-zero value, negatives rising from the axis in red", () => {
    const svg = parseSvg(
      barChartSvg([
        { label: "up", value: 80 },
        { label: "none", value: 0 },
        { label: "down", value: -160 },
        { label: "own colour", value: 40, color: "#123456" },
      ]),
    );
    // slot = 440 / 4 = 110, gap = 16.5, m = 160, plot height 160.
    expect(attributesOf(svg, "rect").slice(1)).toEqual([
      { x: "46.5", y: "110", width: "77", height: "80", rx: "2", fill: "#10b981" },
      { x: "266.5", y: "30", width: "77", height: "160", rx: "2", fill: "#ef4444" },
      { x: "376.5", y: "150", width: "77", height: "40", rx: "2", fill: "#123456" },
    ]);
    expect(attributesOf(svg, "line")).toEqual([
      { x1: "30", y1: "190", x2: "470", y2: "190", stroke: "#cbd5e1", "stroke-width": "1" },
    ]);
  });

  it("scales small values against at least 1", () => {
    const svg = parseSvg(barChartSvg([{ label: "a", value: 0.5 }]));
    expect(attributesOf(svg, "rect")[1]).toMatchObject({ x: "96", width: "308", height: "80", y: "110" });
  });

  it("draws nothing but the axis when every value is zero", () => {
    const svg = parseSvg(
      barChartSvg([
        { label: "a", value: 0 },
        { label: "b", value: 0 },
      ]),
    );
    expect(attributesOf(svg, "rect")).toHaveLength(1);
    expect(attributesOf(svg, "line")).toHaveLength(1);
  });

  it.each([
    { slot: 110, gap: 16.5 },
    { slot: 10, gap: 2 },
    { slot: 4.4, gap: 2 },
    // 2 px on each side would leave no bar: the gap stays proportional.
    { slot: 4, gap: 0.6 },
    { slot: 0.44, gap: 0.066 },
  ])("a slot of $slot keeps a gap of $gap", ({ slot, gap }) => {
    expect(barGap(slot)).toBeCloseTo(gap, 12);
    expect(slot - 2 * barGap(slot)).toBeGreaterThan(0);
  });

  it("keeps every bar of a thousand weeks visible", () => {
    const values = Array.from({ length: 1000 }, (_, k) => ({ label: String(k), value: k % 2 ? 5 : -5 }));
    const widths = Array.from(barChartSvg(values).matchAll(/<rect [^>]*width="([^"]+)" height="[^"]+" rx="2"/g), (m) =>
      Number(m[1]),
    );
    expect(widths).toHaveLength(1000);
    expect(widths.every((w) => w > 0)).toBe(true);
  });
});
