import { useMemo, useState } from "react";
import { ChartCard } from "./ChartCard";
import { Chart } from "@/components/ui/chart";
import { locChartData, type LocScale } from "./loc-chart-data";
import { locEvolutionOption } from "./loc-chart-option";
import type { LocPoint } from "@/core/figures/loc-points";
import { EmptyChart } from "./StateMessage";
import { SwitchButtons } from "./SwitchButtons";
import { useBoxWidth } from "./use-box-width";

const SCALES = [
  { value: "snapshots", label: "Snapshots" },
  { value: "time", label: "Time (compressed)" },
] as const;

const CHART_HEIGHT = 300;

/**
 * One drawn point per two pixels of width: each run of points then keeps its lowest
 * and highest total within four pixels, finer than the smoothed areas can show.
 */
const maxPointsFor = (width: number) => Math.max(200, Math.round(width / 2));

export interface LocEvolutionChartProps {
  points: readonly LocPoint[];
  /** Largest first. */
  languages: readonly string[];
  colorOf: (language: string) => string;
}

/** "Lines of Code Evolution": the stacked languages over snapshots or compressed time. */
export function LocEvolutionChart({ points, languages, colorOf }: LocEvolutionChartProps) {
  const [scale, setScale] = useState<LocScale>("snapshots");
  const [boxRef, width] = useBoxWidth<HTMLDivElement>(32);
  const data = useMemo(
    () => (width > 0 ? locChartData(points, languages, scale, maxPointsFor(width)) : undefined),
    [points, languages, scale, width],
  );
  const option = useMemo(() => data && locEvolutionOption({ data, colorOf, width }), [data, colorOf, width]);
  return (
    <ChartCard
      title="Lines of Code Evolution"
      testId="loc-evolution"
      control={<SwitchButtons options={SCALES} value={scale} onChange={setScale} testId="loc-scale" />}
    >
      <div ref={boxRef}>
        {points.length === 0 ? (
          <EmptyChart height={CHART_HEIGHT} testId="loc-chart-empty">
            No evolution data
          </EmptyChart>
        ) : (
          option && (
            <Chart
              option={option}
              style={{ height: CHART_HEIGHT }}
              data-testid="loc-chart"
              data-scale={scale}
              data-drawn-points={data?.x.length}
              data-languages={languages.length}
            />
          )
        )}
      </div>
    </ChartCard>
  );
}
