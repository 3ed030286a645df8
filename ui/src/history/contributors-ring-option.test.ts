import type { PieSeriesOption } from "echarts";
import { describe, expect, it } from "vitest";
import { contributorsRingOption, ringTooltip } from "./contributors-ring-option";

const slices = [
  { key: "ada", label: "Ada", lines: 1234.6, percentage: 62.54, color: "#2563EB" },
  { key: "bob", label: "Bob", lines: -3, percentage: 0, color: "#10B981" },
];

describe("contributorsRingOption", () => {
  it("draws one slice per contributor in rank order with the palette colours", () => {
    const [ring] = contributorsRingOption(slices).series as PieSeriesOption[];
    expect(ring).toMatchObject({ type: "pie", radius: [55, 110], padAngle: 2 });
    expect(ring.data).toEqual([
      { name: "Ada", value: 1234.6, itemStyle: { color: "#2563EB" } },
      { name: "Bob", value: -3, itemStyle: { color: "#10B981" } },
    ]);
  });

  it.each([
    { index: 0, text: "|Ada (62.5%)|Lines|1,235|" },
    { index: 1, text: "|Bob (0.0%)|Lines|0|" },
  ])("the tooltip of slice $index reads $text", ({ index, text }) => {
    const html = ringTooltip(slices)({ dataIndex: index });
    expect(html.replace(/<[^>]+>/g, "|").replace(/\|+/g, "|")).toBe(text);
  });
});
