// The Home HQ: the aggregate over all saved projects.
import { Loader2 } from "lucide-react";
import { useLayoutEffect, useMemo, type ReactNode } from "react";
import { afterPaint } from "@/components/ui/after-paint";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { DeferredChart } from "@/components/ui/deferred-chart";
import { ProgressBar } from "@/components/ui/progress-bar";
import { formatWhole } from "@/core/format";
import type { ProgressEvent } from "@/core/progress";
import { AUTO_SCAN_CONFIRMATION, AutoScanButton } from "./AutoScanButton";
import { languageRingOption, projectBarsOption } from "./chart-options";
import type { HomeInsights } from "./home-insights";
import { KeyFiguresPanel, MainLanguagePanel } from "./HqPanels";
import { LanguagesBreakdownTable } from "./LanguagesBreakdownTable";

export const HQ_SHOWN_MARK = "home-hq-shown";

export interface HqDashboardProps {
  insights: HomeInsights;
  /** A fresh aggregate is being computed while this one is shown. */
  refreshing: boolean;
  isAutoScanning: boolean;
  /** How far the running auto scan has come. */
  autoScanProgress?: ProgressEvent;
  onAutoScan: () => void;
}

function ChartCard({ title, testId, children }: { title: string; testId: string; children: ReactNode }) {
  return (
    <Card data-testid={testId}>
      <CardHeader>
        <CardTitle>{title}</CardTitle>
      </CardHeader>
      <CardContent>{children}</CardContent>
    </Card>
  );
}

function EmptyChart({ text, className }: { text: string; className: string }) {
  return (
    <div
      className={`flex items-center justify-center rounded-lg border border-dashed text-sm text-muted-foreground ${className}`}
    >
      {text}
    </div>
  );
}

export function HqDashboard({ insights, refreshing, isAutoScanning, autoScanProgress, onAutoScan }: HqDashboardProps) {
  const ringOption = useMemo(() => languageRingOption(insights.languagePieRows), [insights.languagePieRows]);
  const barsOption = useMemo(() => projectBarsOption(insights.projectBarRows), [insights.projectBarRows]);
  const ignored = insights.ignoredNestedProjects.length;

  // A User Timing mark of the moment figures first reach the screen, for measuring
  // start-up. Set up before the charts' own after-paint work, so it does not wait for them.
  useLayoutEffect(() => afterPaint(() => performance.mark?.(HQ_SHOWN_MARK)), []);

  return (
    <div className="space-y-6" data-testid="hq-dashboard">
      <section className="relative overflow-hidden rounded-2xl border bg-gradient-to-br from-slate-900 via-slate-800 to-blue-900 p-8 text-white shadow-sm">
        {/* A radial gradient, not a blur filter: the window paints in software, where a blur is slow. */}
        <div
          className="pointer-events-none absolute inset-0 bg-[radial-gradient(circle_at_90%_0%,rgba(59,130,246,0.35),transparent_45%)]"
          aria-hidden
        />
        <div className="relative flex flex-col gap-6 lg:flex-row lg:items-end lg:justify-between">
          <div className="max-w-3xl space-y-3">
            <p className="text-xs font-semibold uppercase tracking-[0.2em] text-blue-300">Tallyra HQ</p>
            <h1 className="text-3xl font-bold tracking-tight">Your Global Project Command Center</h1>
            <p className="text-base leading-relaxed text-slate-300">
              A unified view of your saved repositories, displaying code analytics that tells a lot about you.
            </p>
            <p className="text-sm text-slate-200" data-testid="hq-projects-counted">
              Projects counted:{" "}
              <span className="font-semibold text-white">{formatWhole(insights.consideredProjects.length)}</span>
              {ignored > 0 && (
                <span data-testid="hq-nested-ignored">
                  {" • Nested ignored: "}
                  <span className="font-semibold text-white">{formatWhole(ignored)}</span>
                </span>
              )}
            </p>
          </div>
          <div className="flex flex-col items-start gap-2 lg:items-end">
            <AutoScanButton
              label="Auto Scan"
              running={isAutoScanning}
              onAutoScan={onAutoScan}
              confirmation={AUTO_SCAN_CONFIRMATION}
              className="bg-white text-slate-900 hover:bg-blue-50"
              data-testid="hq-auto-scan"
            />
            <ProgressBar event={autoScanProgress} className="mx-0 mt-0 w-56" testId="auto-scan-progress" />
            {refreshing && (
              <span className="flex items-center gap-1.5 text-sm text-slate-300" data-testid="hq-refreshing">
                <Loader2 className="size-3.5 animate-spin" aria-hidden />
                Refreshing figures...
              </span>
            )}
          </div>
        </div>
      </section>

      <div className="grid gap-6 xl:grid-cols-[1fr_1.3fr]">
        <MainLanguagePanel insights={insights} />
        <KeyFiguresPanel insights={insights} />
      </div>

      <ChartCard title="Top 10 Languages by Total Lines" testId="hq-languages-chart">
        {insights.languagePieRows.length > 0 ? (
          <DeferredChart
            option={ringOption}
            className="h-[280px] w-full sm:h-[360px]"
            data-testid="hq-languages-canvas"
          />
        ) : (
          <EmptyChart text="No language data available." className="h-[280px] sm:h-[360px]" />
        )}
      </ChartCard>

      <ChartCard title="Projects by Total Lines" testId="hq-projects-chart">
        {insights.projectBarRows.length > 0 ? (
          <DeferredChart
            option={barsOption}
            className="h-[280px] w-full sm:h-[340px]"
            data-testid="hq-projects-canvas"
          />
        ) : (
          <EmptyChart text="No project data available." className="h-[280px] sm:h-[340px]" />
        )}
      </ChartCard>

      <ChartCard title="Languages Breakdown" testId="hq-breakdown">
        <LanguagesBreakdownTable rows={insights.languageBreakdownRows} />
      </ChartCard>
    </div>
  );
}
