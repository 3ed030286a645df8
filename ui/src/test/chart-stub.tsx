// Stands in for the canvas chart in jsdom tests of views (jsdom draws no canvas):
// it keeps the option on the element for the test to read.
import type { ChartProps } from "@/components/ui/chart";

export function Chart({ option, ...props }: ChartProps) {
  return <div data-chart="" data-series={JSON.stringify((option as { series?: { type?: string }[] }).series?.map((s) => s.type) ?? [])} {...props} />;
}
