import { MarkLineComponent } from "echarts/components";
import { use as registerChartParts, type EChartsType } from "echarts/core";
import { useMemo, useRef, useState } from "react";
import type { DailyChange, WeeklyChange } from "@/core/figures/activity-changes";
import { useLatest } from "@/core/use-latest";
import { ChartCard } from "./ChartCard";
import {
  diffAxisLabels,
  diffChartOption,
  showsRangeSelector,
  type DiffMode,
  type DiffWindow,
} from "./diff-chart-option";
import { Chart } from "@/components/ui/chart";
import { EmptyChart } from "./StateMessage";
import { SwitchButtons } from "./SwitchButtons";
import { useBoxWidth } from "./use-box-width";

// The zero line is a mark line.
registerChartParts([MarkLineComponent]);

const MODES = [
  { value: "weekly", label: "Weekly" },
  { value: "daily", label: "Daily" },
] as const;

const CHART_HEIGHT = 300;

export interface DiffChartProps {
  weekly: readonly WeeklyChange[];
  daily: readonly DailyChange[];
}

interface ZoomState {
  startValue?: unknown;
  endValue?: unknown;
}

/** "Weekly/Daily Additions / Deletions": bars above and below zero, by week or by day. */
export function DiffChart({ weekly, daily }: DiffChartProps) {
  const [mode, setMode] = useState<DiffMode>("weekly");
  const [boxRef, width] = useBoxWidth<HTMLDivElement>(32);
  const rows = mode === "weekly" ? weekly : daily;
  // The range the selector shows; kept across resizes, reset by a switch of mode.
  const windowRef = useRef<DiffWindow | undefined>(undefined);
  const latest = useLatest({ count: rows.length, width });

  const option = useMemo(() => {
    if (width <= 0 || rows.length === 0) return undefined;
    // The range is read when the option is rebuilt (a resize, new rows); moving the
    // selector changes the chart itself and must not rebuild the option.
    // eslint-disable-next-line react-hooks/refs
    const range = windowRef.current;
    return diffChartOption({ rows, mode, width, window: range });
  }, [rows, mode, width]);

  // Moving the range selector re-spaces the labels of the rows now in view.
  const onChart = (chart: EChartsType) => {
    const onZoom = () => {
      const zoom = (chart.getOption().dataZoom as ZoomState[] | undefined)?.[0];
      if (!zoom || typeof zoom.startValue !== "number" || typeof zoom.endValue !== "number") return;
      windowRef.current = { start: zoom.startValue, end: zoom.endValue };
      chart.setOption({ xAxis: diffAxisLabels(latest.current.count, latest.current.width, windowRef.current) });
    };
    chart.on("datazoom", onZoom);
    return () => chart.off("datazoom", onZoom);
  };

  const switchMode = (next: DiffMode) => {
    windowRef.current = undefined;
    setMode(next);
  };

  const title = mode === "weekly" ? "Weekly Additions / Deletions" : "Daily Additions / Deletions";
  return (
    <ChartCard
      title={title}
      testId="diff"
      control={<SwitchButtons options={MODES} value={mode} onChange={switchMode} testId="diff-mode" />}
    >
      <div ref={boxRef}>
        {rows.length === 0 ? (
          <EmptyChart height={CHART_HEIGHT} testId="diff-chart-empty">
            {mode === "weekly" ? "No weekly diff data" : "No daily diff data"}
          </EmptyChart>
        ) : (
          option && (
            <Chart
              option={option}
              onChart={onChart}
              style={{ height: CHART_HEIGHT }}
              data-testid="diff-chart"
              data-mode={mode}
              data-rows={rows.length}
              data-range-selector={showsRangeSelector(mode, rows.length) ? "true" : "false"}
            />
          )
        )}
      </div>
    </ChartCard>
  );
}
