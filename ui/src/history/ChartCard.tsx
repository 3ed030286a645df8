import type { ReactNode } from "react";
import { Card } from "@/components/ui/card";

/** A chart's card: its title with a control at the right, then the chart. */
export function ChartCard({
  title,
  control,
  testId,
  children,
}: {
  title: string;
  control?: ReactNode;
  testId: string;
  children: ReactNode;
}) {
  return (
    <Card className="flex flex-col gap-4 p-4" data-testid={testId}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="text-base font-semibold" data-testid={`${testId}-title`}>
          {title}
        </h3>
        {control}
      </div>
      {children}
    </Card>
  );
}
