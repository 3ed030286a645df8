// Owns one ECharts instance: created on mount, given each new option, resized
// with its box, disposed on unmount.
import type { ECharts, EChartsCoreOption } from "echarts/core";
import { useEffect, useRef, type ComponentProps } from "react";
import { afterPaint } from "./after-paint";

let chartsModule: Promise<typeof import("./echarts-setup")> | undefined;
const loadCharts = () => (chartsModule ??= import("./echarts-setup"));

export interface EChartProps extends Omit<ComponentProps<"div">, "children"> {
  option: EChartsCoreOption;
}

/** A page without a 2D canvas (a test document) gets an empty box instead of a chart. */
const canDraw = () => typeof document !== "undefined" && document.createElement("canvas").getContext?.("2d") != null;

function draw(instance: ECharts, option: EChartsCoreOption): void {
  try {
    instance.setOption(option, { notMerge: true });
  } catch (error) {
    // A chart that cannot draw must not take the rest of the view down with it.
    console.error("Failed to draw chart:", error);
  }
}

export function EChart({ option, ...props }: EChartProps) {
  const box = useRef<HTMLDivElement>(null);
  const chart = useRef<ECharts>(undefined);

  const latestOption = useRef(option);
  latestOption.current = option;

  useEffect(() => {
    const element = box.current;
    if (!element || !canDraw()) return;
    let instance: ECharts | undefined;
    let observer: ResizeObserver | undefined;
    let live = true;
    // The chart is drawn once the rest of the view is on screen, so the figures
    // around it never wait for it (nor for the charting code to load).
    const cancel = afterPaint(async () => {
      const { echarts } = await loadCharts();
      if (!live || !element.isConnected) return;
      instance = echarts.init(element, undefined, { renderer: "canvas" });
      chart.current = instance;
      draw(instance, latestOption.current);
      if (typeof ResizeObserver !== "undefined") {
        const resizing = instance;
        observer = new ResizeObserver(() => resizing.resize());
        observer.observe(element);
      }
    });
    return () => {
      live = false;
      cancel();
      observer?.disconnect();
      instance?.dispose();
      chart.current = undefined;
    };
  }, []);

  useEffect(() => {
    if (chart.current) draw(chart.current, option);
  }, [option]);

  return <div ref={box} {...props} />;
}
