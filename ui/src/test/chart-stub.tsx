// Stands in for the canvas chart in jsdom tests of views (jsdom draws no canvas).
// The element carries the series types of its option and a number that changes
// only when the chart is handed another option object.
import type { ChartProps } from "@/components/ui/chart";

const optionNumbers = new WeakMap<object, number>();
let nextNumber = 1;

function optionNumber(option: object): number {
  let number = optionNumbers.get(option);
  if (number === undefined) {
    number = nextNumber++;
    optionNumbers.set(option, number);
  }
  return number;
}

export function Chart({ option, onChart, ...props }: ChartProps) {
  void onChart; // the stub has no instance to hand out
  const series = (option as { series?: { type?: string }[] }).series?.map((s) => s.type) ?? [];
  return <div data-chart="" data-series={JSON.stringify(series)} data-option={optionNumber(option)} {...props} />;
}
