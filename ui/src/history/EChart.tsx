// One ECharts instance bound to a div: created on mount, given each new option
// whole, resized with its box and disposed on unmount.
import { BarChart, LineChart, PieChart } from "echarts/charts";
import {
  DataZoomSliderComponent,
  GridComponent,
  LegendPlainComponent,
  LegendScrollComponent,
  MarkLineComponent,
  TooltipComponent,
} from "echarts/components";
import * as echarts from "echarts/core";
import { CanvasRenderer } from "echarts/renderers";
import type { EChartsOption } from "echarts";
import { useLayoutEffect, useRef, type ComponentProps } from "react";

echarts.use([
  BarChart,
  LineChart,
  PieChart,
  DataZoomSliderComponent,
  GridComponent,
  LegendPlainComponent,
  LegendScrollComponent,
  MarkLineComponent,
  TooltipComponent,
  CanvasRenderer,
]);

export type ChartInstance = echarts.EChartsType;

export interface EChartProps extends Omit<ComponentProps<"div">, "children"> {
  option: EChartsOption;
  /** Called with the instance once it exists (e.g. to listen to its events); the returned function runs on dispose. */
  onChart?: (chart: ChartInstance) => void | (() => void);
}

/**
 * Draws `option` on a canvas filling the element (give it a height). The element
 * gets `data-rendered="true"` once the first frame is drawn (tests and page
 * benchmarks wait for it).
 */
export function EChart({ option, onChart, ...props }: EChartProps) {
  const boxRef = useRef<HTMLDivElement>(null);
  const chartRef = useRef<ChartInstance>(undefined);
  const onChartRef = useRef(onChart);
  onChartRef.current = onChart;

  // Layout effects: the chart is drawn before the browser paints the page it
  // belongs to, so the page never shows an empty box for a frame.
  useLayoutEffect(() => {
    const box = boxRef.current!;
    const chart = echarts.init(box, undefined, { renderer: "canvas" });
    chartRef.current = chart;
    const markRendered = () => {
      box.dataset.rendered = "true";
      chart.off("rendered", markRendered);
    };
    chart.on("rendered", markRendered);
    const release = onChartRef.current?.(chart);
    let frame = 0;
    const observer =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            cancelAnimationFrame(frame);
            frame = requestAnimationFrame(() => chart.resize());
          });
    observer?.observe(box);
    return () => {
      observer?.disconnect();
      cancelAnimationFrame(frame);
      release?.();
      chartRef.current = undefined;
      delete box.dataset.rendered;
      chart.dispose();
    };
  }, []);

  useLayoutEffect(() => {
    chartRef.current?.setOption(option, { notMerge: true, lazyUpdate: false });
  }, [option]);

  return <div ref={boxRef} {...props} />;
}
