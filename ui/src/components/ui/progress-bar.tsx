import { progressView, type ProgressEvent } from "../../core/progress";
import { cn } from "./cn";

interface ProgressBarProps {
  /** The call's latest event; nothing is drawn before the first one. */
  event: ProgressEvent | undefined;
  /** The word after the counts, when not the phase's own ("projects"). */
  noun?: string;
  className?: string;
  testId?: string;
}

/**
 * The progress of a long call under a loading message: a determinate bar once the
 * total is known (an indeterminate one before), and the counts in words below it.
 */
export function ProgressBar({ event, noun, className, testId = "progress" }: ProgressBarProps) {
  if (!event) return null;
  const view = progressView(event, noun);
  const known = view.fraction !== undefined;
  return (
    <div className={cn("mx-auto mt-3 w-full max-w-xs", className)} data-testid={testId} data-phase={event.phase}>
      <div
        role="progressbar"
        aria-valuemin={0}
        aria-valuemax={known ? 100 : undefined}
        aria-valuenow={known ? Math.round((view.fraction ?? 0) * 100) : undefined}
        aria-valuetext={view.label}
        className="h-1.5 overflow-hidden rounded-full bg-muted"
      >
        <div
          className={cn(
            "h-full rounded-full bg-primary",
            known ? "transition-[width] duration-200" : "w-1/3 animate-pulse opacity-60",
          )}
          style={known ? { width: `${(view.fraction ?? 0) * 100}%` } : undefined}
        />
      </div>
      <p className="mt-1.5 text-center text-xs tabular-nums text-muted-foreground" data-testid={`${testId}-label`}>
        {view.label}
      </p>
    </div>
  );
}
