// The Home HQ's figure panels: the main language with the streaks, and the key figures.
import { Code2, Flame, Trophy } from "lucide-react";
import type { ReactNode } from "react";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { formatPercent, formatWhole } from "@/core/format";
import type { HomeInsights } from "./home-insights";

function FigureBox({ label, value, testId, icon }: { label: string; value: string; testId: string; icon?: ReactNode }) {
  return (
    <div className="rounded-lg border bg-slate-50/70 p-4" data-testid={testId}>
      <p className="flex items-center gap-1.5 text-xs font-semibold uppercase tracking-wide text-muted-foreground">
        {icon}
        {label}
      </p>
      <p className="mt-1 text-2xl font-semibold text-slate-900" data-testid={`${testId}-value`}>
        {value}
      </p>
    </div>
  );
}

export function MainLanguagePanel({ insights }: { insights: HomeInsights }) {
  return (
    <Card data-testid="hq-main-language-panel" className="flex flex-col">
      <CardHeader>
        <CardTitle className="flex items-center gap-2">
          <Code2 className="size-5 text-blue-600" aria-hidden />
          Main Language
        </CardTitle>
      </CardHeader>
      <CardContent className="flex flex-1 flex-col justify-between gap-5">
        <div>
          <p className="text-3xl font-bold tracking-tight text-slate-900" data-testid="hq-main-language">
            {insights.mainLanguage}
          </p>
          <p className="mt-1 text-sm text-muted-foreground">
            Languages used across all projects:{" "}
            <span className="font-semibold text-slate-900" data-testid="hq-language-count">
              {formatWhole(insights.languageBreakdownRows.length)}
            </span>
          </p>
        </div>
        <div className="grid grid-cols-2 gap-3">
          <FigureBox
            label="Current Streak"
            value={`${formatWhole(insights.currentStreakDays)} days`}
            testId="hq-current-streak"
            icon={<Flame className="size-3.5 text-orange-500" aria-hidden />}
          />
          <FigureBox
            label="Longest Streak"
            value={`${formatWhole(insights.longestStreakDays)} days`}
            testId="hq-longest-streak"
            icon={<Trophy className="size-3.5 text-amber-500" aria-hidden />}
          />
        </div>
      </CardContent>
    </Card>
  );
}

export function KeyFiguresPanel({ insights }: { insights: HomeInsights }) {
  const figures: [string, string, string][] = [
    ["Total Files", formatWhole(insights.totalFiles), "hq-total-files"],
    ["Total Lines", formatWhole(insights.totalLines), "hq-total-lines"],
    ["Total Lines of Code", formatWhole(insights.totalLinesOfCode), "hq-total-lines-of-code"],
    ["Total True Code", formatWhole(insights.totalTrueCode), "hq-total-true-code"],
    ["Average Comment %", formatPercent(insights.averageCommentPercentage), "hq-average-comment"],
    ["Average Blank %", formatPercent(insights.averageBlankPercentage), "hq-average-blank"],
  ];
  return (
    <Card data-testid="hq-key-figures-panel">
      <CardHeader>
        <CardTitle>Key Figures</CardTitle>
      </CardHeader>
      <CardContent className="grid gap-3 sm:grid-cols-2">
        {figures.map(([label, value, testId]) => (
          <FigureBox key={testId} label={label} value={value} testId={testId} />
        ))}
      </CardContent>
    </Card>
  );
}
