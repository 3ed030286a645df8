// Owns one ECharts instance: created on mount, given each new option, resized
// with its box, disposed on unmount.
import { BarChart, PieChart } from "echarts/charts";
import { GridComponent, LegendComponent, TooltipComponent } from "echarts/components";
import * as echarts from "echarts/core";
import { CanvasRenderer } from "echarts/renderers";
import { useEffect, useRef, type ComponentProps } from "react";

echarts.use([PieChart, BarChart, GridComponent, LegendComponent, TooltipComponent, CanvasRenderer]);

export interface EChartProps extends Omit<ComponentProps<"div">, "children"> {
  option: echarts.EChartsCoreOption;
}

/** A page without a 2D canvas (a test document) gets an empty box instead of a chart. */
const canDraw = () => typeof document !== "undefined" && document.createElement("canvas").getContext?.("2d") != null;

export function EChart({ option, ...props }: EChartProps) {
  const box = useRef<HTMLDivElement>(null);
  const chart = useRef<echarts.ECharts>(undefined);

  useEffect(() => {
    const element = box.current;
    if (!element || !canDraw()) return;
    const instance = echarts.init(element, undefined, { renderer: "canvas" });
    chart.current = instance;
    const observer = typeof ResizeObserver === "undefined" ? undefined : new ResizeObserver(() => instance.resize());
    observer?.observe(element);
    return () => {
      observer?.disconnect();
      instance.dispose();
      chart.current = undefined;
    };
  }, []);

  useEffect(() => {
    try {
      chart.current?.setOption(option, { notMerge: true });
    } catch (error) {
      // A chart that cannot draw must not take the rest of the view down with it.
      console.error("Failed to draw chart:", error);
    }
  }, [option]);

  return <div ref={box} {...props} />;
}
