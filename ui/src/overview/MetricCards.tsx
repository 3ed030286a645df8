import { Code, File, FileText, Trophy, type LucideIcon } from "lucide-react";
import { Card } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";
import { formatGrouped } from "@/core/format";
import type { TopMetrics } from "@/core/figures/overview-figures";

interface Metric {
  id: string;
  label: string;
  value: string;
  icon: LucideIcon;
  tint: string;
}

const metricsOf = (top: TopMetrics): Metric[] => [
  {
    id: "total-files",
    label: "Total Files",
    value: formatGrouped(top.totalFiles),
    icon: File,
    tint: "bg-slate-100 text-slate-600",
  },
  {
    id: "total-lines",
    label: "Total Lines",
    value: formatGrouped(top.totalLines),
    icon: FileText,
    tint: "bg-slate-100 text-slate-600",
  },
  {
    id: "lines-of-code",
    label: "Lines Of Code",
    value: formatGrouped(top.totalCode),
    icon: Code,
    tint: "bg-blue-50 text-blue-600",
  },
  {
    id: "main-language",
    label: "Main Language",
    value: top.mainLanguage,
    icon: Trophy,
    tint: "bg-amber-50 text-amber-600",
  },
];

/** The four headline figures: one column, two from the small width, four from the extra-large width. */
export function MetricCards({ topMetrics }: { topMetrics: TopMetrics }) {
  return (
    <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-4" data-testid="metric-cards">
      {metricsOf(topMetrics).map(({ id, label, value, icon: Icon, tint }) => (
        <Card key={id} className="flex items-center gap-4 p-5" data-testid={`metric-${id}`}>
          <span className={cn("flex size-11 shrink-0 items-center justify-center rounded-lg", tint)}>
            <Icon className="size-5" aria-hidden />
          </span>
          <div className="min-w-0">
            <p className="text-sm font-medium text-muted-foreground">{label}</p>
            <p className="truncate text-2xl font-bold tracking-tight" title={value} data-testid="metric-value">
              {value}
            </p>
          </div>
        </Card>
      ))}
    </div>
  );
}
