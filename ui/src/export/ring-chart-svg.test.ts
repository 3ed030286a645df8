// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { attributesOf, parseSvg, textsOf } from "@/test/parse-svg";
import { ringChartSvg } from "./ring-chart-svg";

const pointAt = (deg: number) => {
  const r = ((deg - 90) * Math.PI) / 180;
  return [80 + 60 * Math.cos(r), 110 + 60 * Math.sin(r)].map(String).join(" ");
};
const wedge = (start: number, end: number) =>
  `M 80 110 L ${pointAt(end)} A 60 60 0 ${end - start > 180 ? 1 : 0} 0 ${pointAt(start)} Z`;

describe("ringChartSvg", () => {
  it.each([
    { name: "no positive slice is a grey circle", values: [0, -3], fill: "#E2E8F0", legend: [] as string[] },
    { name: "one positive slice is a full circle in its colour", values: [0, 5, -1], fill: "#2563EB", legend: ["b"] },
  ])("$name", ({ values, fill, legend }) => {
    const svg = parseSvg(ringChartSvg(values.map((value, k) => ({ label: "abc"[k], value }))));
    expect(attributesOf(svg, "path")).toHaveLength(0);
    expect(attributesOf(svg, "circle")).toEqual([
      { cx: "80", cy: "110", r: "60", fill },
      { cx: "80", cy: "110", r: "30", fill: "#ffffff" },
    ]);
    expect(textsOf(svg).slice(1)).toEqual(legend);
  });

  it("cuts slices clockwise from the top, the last one closing at 360 degrees", () => {
    const svg = parseSvg(
      ringChartSvg([
        { label: "big", value: 3 },
        { label: "skipped", value: 0 },
        { label: "small", value: 1, color: "#abcdef" },
      ]),
    );
    expect(attributesOf(svg, "path")).toEqual([
      { d: wedge(0, 270), fill: "#2563EB" },
      { d: wedge(270, 360), fill: "#abcdef" },
    ]);
    expect(attributesOf(svg, "path")[0].d).toContain(" A 60 60 0 1 0 ");
    expect(attributesOf(svg, "path")[1].d).toBe(`M 80 110 L ${pointAt(360)} A 60 60 0 0 0 ${pointAt(270)} Z`);
    expect(attributesOf(svg, "circle")).toEqual([{ cx: "80", cy: "110", r: "30", fill: "#ffffff" }]);
  });

  it("cycles the default colours by slice position and lists the first six slices", () => {
    const labels = ["a", "b", "c", "d", "e", "f", "g"];
    const svg = parseSvg(ringChartSvg(labels.map((label) => ({ label, value: 1 }))));
    expect(attributesOf(svg, "path").map((p) => p.fill)).toEqual([
      "#2563EB",
      "#10B981",
      "#F59E0B",
      "#EF4444",
      "#2563EB",
      "#10B981",
      "#F59E0B",
    ]);
    const squares = attributesOf(svg, "rect").slice(1);
    expect(squares).toHaveLength(6);
    expect(squares[5]).toEqual({ x: "200", y: String(24 + 18 * 5), width: "8", height: "8", rx: "1", fill: "#10B981" });
    const labelTexts = attributesOf(svg, "text").slice(1);
    expect(labelTexts[5]).toEqual({ x: "214", y: String(31 + 18 * 5), "font-size": "10", fill: "#334155" });
    expect(textsOf(svg).slice(1)).toEqual(labels.slice(0, 6));
  });

  it("folds the slices under 1% of the ring into one grey Others slice", () => {
    const points = [
      { label: "big", value: 6000 },
      { label: "mid", value: 3000, color: "#abcdef" },
      ...Array.from({ length: 2000 }, (_, k) => ({ label: `tail ${k}`, value: k % 3 === 0 ? 0 : 1 })),
    ];
    const svg = parseSvg(ringChartSvg(points));
    const tail = points.slice(2).filter((p) => p.value > 0);
    const total = 9000 + tail.length;
    expect(attributesOf(svg, "path").map((p) => p.fill)).toEqual(["#2563EB", "#abcdef", "#94A3B8"]);
    expect(attributesOf(svg, "path")[2].d).toBe(wedge((6000 / total) * 360 + (3000 / total) * 360, 360));
    expect(textsOf(svg).slice(1)).toEqual(["big", "mid", `Others (${tail.length})`]);
  });

  it("cuts legend labels to 20 characters without splitting one in two", () => {
    const svg = parseSvg(
      ringChartSvg([
        { label: "abcdefghijklmnopqrstuvwxyz", value: 1 },
        { label: "😀".repeat(25), value: 1 },
        { label: "O'Brien & <Co>", value: 1 },
      ]),
    );
    expect(textsOf(svg).slice(1)).toEqual(["abcdefghijklmnopqrst", "😀".repeat(20), "O'Brien & <Co>"]);
  });
});
