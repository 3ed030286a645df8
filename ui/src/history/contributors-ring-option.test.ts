import type { PieSeriesOption } from "echarts";
import { describe, expect, it } from "vitest";
import { CONTRIBUTOR_PALETTE, type ContributorSlice } from "@/core/figures/contributors-model";
import { contributorRing, contributorsRingOption, ringTooltip } from "./contributors-ring-option";

const slices: ContributorSlice[] = [
  { key: "ada", label: "Ada", lines: 1234.6, percentage: 62.54, color: "#2563EB" },
  { key: "eve", label: `<img src=x onerror="alert('x')"> Eve & Co`, lines: 700, percentage: 37.46, color: "#10B981" },
  { key: "bob", label: "Bob", lines: -3, percentage: 0, color: "#F59E0B" },
  { key: "cy", label: "Cy", lines: 0, percentage: 0, color: "#EF4444" },
];

/** Many contributors: three large ones and a tail of 200 with 1 line each. */
const crowd: ContributorSlice[] = [
  ...[50_000, 30_000, 20_000].map((lines, k) => ({
    key: `big${k}`,
    label: `Big ${k}`,
    lines,
    percentage: lines / 1002,
    color: CONTRIBUTOR_PALETTE[k],
  })),
  ...Array.from({ length: 200 }, (_, k) => ({
    key: `t${k}`,
    label: `Tail ${k}`,
    lines: 10,
    percentage: 10 / 1002,
    color: CONTRIBUTOR_PALETTE[(k + 3) % 10],
  })),
];

const line = (color: string, name: string, value: string) =>
  `<div style="display:flex;align-items:center;gap:8px;line-height:20px">` +
  `<span style="display:inline-block;width:8px;height:8px;border-radius:50%;background:${color}"></span>` +
  `<span style="flex:1">${name}</span>` +
  `<span style="font-weight:600;margin-left:16px">${value}</span></div>`;
const title = (text: string) => `<div style="font-weight:600;margin-bottom:4px">${text}</div>`;

describe("contributorsRingOption", () => {
  it("draws the contributors with positive lines in rank order with their colours", () => {
    const [ring] = contributorsRingOption(contributorRing(slices)).series as PieSeriesOption[];
    expect(ring).toMatchObject({ type: "pie", radius: [55, 110], padAngle: 2 });
    expect(ring.data).toEqual([
      { name: "Ada", value: 1234.6, itemStyle: { color: "#2563EB" } },
      { name: slices[1].label, value: 700, itemStyle: { color: "#10B981" } },
    ]);
  });

  it("folds the contributors under 1% of the lines into one grey slice", () => {
    const ring = contributorRing(crowd);
    const [series] = contributorsRingOption(ring).series as PieSeriesOption[];
    expect(series.data).toEqual([
      { name: "Big 0", value: 50_000, itemStyle: { color: "#2563EB" } },
      { name: "Big 1", value: 30_000, itemStyle: { color: "#10B981" } },
      { name: "Big 2", value: 20_000, itemStyle: { color: "#F59E0B" } },
      { name: "Others (200)", value: 2000, itemStyle: { color: "#94A3B8" } },
    ]);
    expect(series.padAngle).toBe(2);
    expect(ring.entries[3].percentage).toBeCloseTo(2000 / 1002, 10);
  });

  // The tooltip is HTML: the expected text is the exact markup, so a name that is not
  // escaped (or escaped twice) fails.
  it.each([
    { index: 0, entries: slices, html: title("Ada (62.5%)") + line("#2563EB", "Lines", "1,235") },
    {
      index: 1,
      entries: slices,
      html:
        title("&lt;img src=x onerror=&quot;alert(&#39;x&#39;)&quot;&gt; Eve &amp; Co (37.5%)") +
        line("#10B981", "Lines", "700"),
    },
    {
      index: 3,
      entries: crowd,
      html: title("Others (200) (2.0%)") + line("#94A3B8", "Lines", "2,000") + line("#94A3B8", "Contributors", "200"),
    },
    { index: 9, entries: slices, html: "" },
  ])("the tooltip of slice $index is its escaped markup", ({ index, entries, html }) => {
    expect(ringTooltip(contributorRing(entries).entries)({ dataIndex: index })).toBe(html);
  });
});
