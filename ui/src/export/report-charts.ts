// The vector charts of the reports, drawn from an export model's figures.
import { formatOneDecimal } from "@/core/format";
import { barChartSvg } from "./bar-chart-svg";
import { lineChartSvg } from "./line-chart-svg";
import type { ReportModel } from "./report-model";
import { ringChartSvg } from "./ring-chart-svg";

type Visual = ReportModel["visual"];

/** Each value as a percentage of the values' sum (of at least 1). */
export function sharesOfSum(values: number[]): number[] {
  const sum = Math.max(
    1,
    values.reduce((total, value) => total + value, 0),
  );
  return values.map((value) => (value / sum) * 100);
}

export const weeklyNet = (week: { additions: number; deletions: number }): number => week.additions - week.deletions;

export const codeLanguagesChart = ({ overview }: Visual): string =>
  ringChartSvg(
    overview.codeLanguageData.map(({ name, value }) => ({ label: name, value })),
    { title: "Code Languages Distribution" },
  );

export const codeLinesChart = ({ overview }: Visual): string =>
  barChartSvg(
    overview.codeDistributionData.map(({ name, value, color }) => ({ label: name, value, color })),
    { title: "Code Line Distribution" },
  );

export const locEvolutionChart = ({ evolution }: Visual): string =>
  lineChartSvg(
    evolution.locPoints.map(({ label, totalLoc }) => ({ label, value: totalLoc })),
    { title: "Lines of Code Evolution" },
  );

export const weeklyNetChart = ({ evolution }: Visual): string =>
  barChartSvg(
    evolution.weeklyChanges.map((week) => {
      const value = weeklyNet(week);
      return { label: week.week, value, color: value >= 0 ? "#10B981" : "#EF4444" };
    }),
    { title: "Weekly Additions/Deletions (net)" },
  );

/** The ring of lines per contributor; the HTML report adds each one's share to the label. */
export const contributorShareChart = ({ contributors }: Visual, withPercentages: boolean): string =>
  ringChartSvg(
    contributors.pieSlices.map(({ label, lines, percentage, color }) => ({
      label: withPercentages ? `${label} (${formatOneDecimal(percentage)}%)` : label,
      value: lines,
      color,
    })),
    { title: "Contributor LOC Share" },
  );
