import { useState } from "react";
import { GitBranch } from "lucide-react";
import { Button, type ButtonProps } from "@/components/ui/button";

/** What the Home HQ's Auto Scan asks before it replaces a list that holds projects. */
export const AUTO_SCAN_CONFIRMATION =
  "Auto Scan replaces your project list with the repositories it finds: projects not found will be removed from the list.";

export interface AutoScanButtonProps extends Omit<ButtonProps, "onClick" | "children"> {
  label: string;
  running: boolean;
  onAutoScan: () => void;
  /** When set, the first click shows this text with a confirm and a cancel button; only the confirm starts the scan. */
  confirmation?: string;
}

/** Starts an auto scan; reads "Auto Scan in progress..." and is disabled while one runs. */
export function AutoScanButton({ label, running, onAutoScan, confirmation, ...props }: AutoScanButtonProps) {
  const [asking, setAsking] = useState(false);
  const testId = (props as { "data-testid"?: string })["data-testid"] ?? "auto-scan";
  if (asking && !running) {
    return (
      <div role="alertdialog" aria-label="Confirm Auto Scan" className="flex max-w-sm flex-col gap-2 text-sm">
        <p data-testid={`${testId}-confirmation`}>{confirmation}</p>
        <div className="flex gap-2">
          <Button
            data-testid={`${testId}-confirm`}
            onClick={() => {
              setAsking(false);
              onAutoScan();
            }}
            className={props.className}
          >
            <GitBranch aria-hidden />
            Run Auto Scan
          </Button>
          <Button data-testid={`${testId}-cancel`} variant="outline" onClick={() => setAsking(false)}>
            Cancel
          </Button>
        </div>
      </div>
    );
  }
  return (
    <Button {...props} disabled={running} onClick={confirmation ? () => setAsking(true) : onAutoScan}>
      <GitBranch aria-hidden />
      {running ? "Auto Scan in progress..." : label}
    </Button>
  );
}
