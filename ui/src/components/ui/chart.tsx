// One ECharts instance per element: created on mount, given each new option,
// resized with its box and disposed on unmount. Views build their options with
// pure functions and hand them in.
import { BarChart, LineChart, PieChart } from "echarts/charts";
import { DataZoomComponent, GridComponent, LegendComponent, TooltipComponent } from "echarts/components";
import { init, use as registerChartParts, type EChartsCoreOption, type EChartsType } from "echarts/core";
import { CanvasRenderer } from "echarts/renderers";
import { useLayoutEffect, useRef, type ComponentProps } from "react";
import { useLatest } from "@/core/use-latest";
import { cn } from "./cn";

// The kinds the views draw: rings, bars and stacked areas with tooltips, legends
// and a range selector. A view needing more registers it with `use` itself.
registerChartParts([
  PieChart,
  BarChart,
  LineChart,
  GridComponent,
  TooltipComponent,
  LegendComponent,
  DataZoomComponent,
  CanvasRenderer,
]);

export interface ChartProps extends Omit<ComponentProps<"div">, "children"> {
  option: EChartsCoreOption;
  /**
   * Called once with the instance after it is created (to listen to its events);
   * a returned function runs before the instance is disposed.
   */
  onChart?: (chart: EChartsType) => void | (() => void);
}

/**
 * A canvas chart filling its box (give it a height). The element carries
 * data-rendered="true" once the first frame is drawn.
 */
export function Chart({ option, onChart, className, ...props }: ChartProps) {
  const box = useRef<HTMLDivElement>(null);
  const chart = useRef<EChartsType | undefined>(undefined);
  const onChartRef = useLatest(onChart);

  // Layout effects: the chart draws (setOption renders at once) before the browser
  // paints the page around it, so no frame shows an empty box.
  useLayoutEffect(() => {
    const element = box.current!;
    const instance = init(element, undefined, { renderer: "canvas" });
    chart.current = instance;
    const release = onChartRef.current?.(instance);
    const markRendered = () => {
      element.dataset.rendered = "true";
      instance.off("rendered", markRendered);
    };
    instance.on("rendered", markRendered);
    let frame = 0;
    const observer =
      typeof ResizeObserver === "undefined"
        ? undefined
        : new ResizeObserver(() => {
            cancelAnimationFrame(frame);
            frame = requestAnimationFrame(() => instance.resize());
          });
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      cancelAnimationFrame(frame);
      release?.();
      chart.current = undefined;
      delete element.dataset.rendered;
      instance.dispose();
    };
  }, [onChartRef]);

  useLayoutEffect(() => {
    chart.current?.setOption(option, { notMerge: true });
  }, [option]);

  return <div ref={box} className={cn("w-full", className)} data-chart="" {...props} />;
}
