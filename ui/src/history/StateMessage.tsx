import type { ComponentType, ReactNode } from "react";
import { cn } from "@/components/ui/cn";

export interface StateMessageProps {
  icon?: ComponentType<{ className?: string; "aria-hidden"?: boolean }>;
  /** Animates the icon (while loading). */
  pulse?: boolean;
  tone?: "muted" | "error";
  testId: string;
  children: ReactNode;
  /** Below the message: a loading state's progress bar. */
  footer?: ReactNode;
}

/** A centred message standing for a whole tab: no git, loading, error, not enough data. */
export function StateMessage({ icon: Icon, pulse, tone = "muted", testId, children, footer }: StateMessageProps) {
  return (
    <div
      className={cn(
        "flex min-h-64 flex-col items-center justify-center gap-3 rounded-lg border border-dashed p-8 text-center text-sm",
        tone === "error" ? "text-red-600" : "text-muted-foreground",
      )}
      data-testid={testId}
    >
      {Icon && <Icon aria-hidden className={cn("size-8", pulse && "animate-pulse")} />}
      <p>{children}</p>
      {footer}
    </div>
  );
}

/** An empty chart's place, as high as the chart would be. */
export function EmptyChart({ height, testId, children }: { height: number; testId: string; children: ReactNode }) {
  return (
    <div
      className="flex items-center justify-center text-sm text-muted-foreground"
      style={{ height }}
      data-testid={testId}
    >
      {children}
    </div>
  );
}
