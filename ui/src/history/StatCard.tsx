import type { ReactNode } from "react";
import { Card } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";

export interface StatCardProps {
  /** Test hook: the card is "stat-{id}", its value "stat-{id}-value". */
  id: string;
  title: string;
  value: ReactNode;
  /** A second line under the value. */
  detail?: ReactNode;
  caption?: string;
  valueClassName?: string;
}

/** One figure in a card: title, value, and an optional line and caption under it. */
export function StatCard({ id, title, value, detail, caption, valueClassName }: StatCardProps) {
  return (
    <Card className="flex flex-col gap-1 p-4" data-testid={`stat-${id}`}>
      <span className="text-xs font-medium uppercase tracking-wide text-muted-foreground">{title}</span>
      <span
        className={cn(
          "flex min-w-0 flex-wrap items-baseline gap-x-2 text-2xl font-semibold tabular-nums",
          valueClassName,
        )}
        data-testid={`stat-${id}-value`}
      >
        {value}
      </span>
      {detail !== undefined && (
        <span className="text-sm font-medium tabular-nums text-slate-600" data-testid={`stat-${id}-detail`}>
          {detail}
        </span>
      )}
      {caption && <span className="text-xs text-muted-foreground">{caption}</span>}
    </Card>
  );
}
