// A chart drawn only once the page around it is on screen: the figures beside it
// never wait for the canvas work. Until then its box keeps the chart's size.
import { useEffect, useState } from "react";
import { afterPaint } from "./after-paint";
import { Chart, type ChartProps } from "./chart";
import { cn } from "./cn";

export function DeferredChart(props: ChartProps) {
  const [ready, setReady] = useState(false);
  // A passive effect: its frame request comes after those of the layout effects,
  // so work another component set up to follow the paint runs before the chart draws.
  useEffect(() => afterPaint(() => setReady(true)), []);
  if (ready) return <Chart {...props} />;
  const { option, onChart, className, ...rest } = props as ChartProps & { onChart?: unknown };
  void option;
  void onChart;
  return <div className={cn("w-full", className)} data-chart="" {...rest} />;
}
