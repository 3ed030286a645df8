import { describe, expect, it } from "vitest";
import type { CodeDistributionDatum } from "@/core/figures/overview-figures";
import { barLabel, BAR_LABEL_STYLES, codeDistributionOption } from "./code-distribution-option";

const rows: CodeDistributionDatum[] = [
  { name: "True code", value: 12345, percentage: 82.3456, color: "#2563EB" },
  { name: "Comments", value: 2000, percentage: 13.3, color: "#16A34A" },
  { name: "Blank", value: 650, percentage: 4.35, color: "#9CA3AF" },
];

describe("codeDistributionOption", () => {
  const option = codeDistributionOption(rows) as Record<string, any>;

  it("keeps the margins and a 64 px vertical axis with grouped numbers", () => {
    expect(option.grid).toMatchObject({ top: 8, right: 8, bottom: 70, left: 4 + 64 });
    expect(option.yAxis.axisLabel.formatter(1234567)).toBe("1,234,567");
    expect(option.yAxis.axisLabel.width + option.yAxis.axisLabel.margin).toBe(64);
  });

  it("draws dashed horizontal grid lines and no vertical ones", () => {
    expect(option.yAxis.splitLine).toMatchObject({ show: true, lineStyle: { type: [3, 3] } });
    expect(option.xAxis.splitLine.show).toBe(false);
  });

  it("colours each bar as its row, with rounded tops", () => {
    expect(option.series[0].type).toBe("bar");
    expect(option.series[0].data).toEqual(
      rows.map((row) => ({ value: row.value, itemStyle: { color: row.color, borderRadius: [8, 8, 0, 0] } })),
    );
  });

  it("labels each bar with its name, grouped value and percentage, without tick or axis line", () => {
    expect(option.xAxis.data).toEqual(["True code", "Comments", "Blank"]);
    expect(option.xAxis.axisTick.show).toBe(false);
    expect(option.xAxis.axisLine.show).toBe(false);
    expect(rows.map((_, i) => option.xAxis.axisLabel.formatter(rows[i].name, i))).toEqual([
      "{name|True code}\n{value|12,345}\n{percent|82.3%}",
      "{name|Comments}\n{value|2,000}\n{percent|13.3%}",
      "{name|Blank}\n{value|650}\n{percent|4.3%}",
    ]);
    expect(barLabel(rows[0])).toBe(option.xAxis.axisLabel.formatter("", 0));
    expect(BAR_LABEL_STYLES).toMatchObject({
      name: { fontWeight: 600, color: "#334155" },
      value: { color: "#0F172A" },
      percent: { color: "#475569" },
    });
  });

  it("shows the hovered bar's grouped value in the tooltip", () => {
    expect(option.tooltip.formatter([{ name: "Comments", value: 2000 }])).toBe("Comments: <b>2,000</b>");
  });
});
