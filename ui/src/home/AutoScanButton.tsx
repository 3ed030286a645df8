import { GitBranch } from "lucide-react";
import { Button, type ButtonProps } from "@/components/ui/button";

export interface AutoScanButtonProps extends Omit<ButtonProps, "onClick" | "children"> {
  label: string;
  running: boolean;
  onAutoScan: () => void;
}

/** Starts an auto scan; reads "Auto Scan in progress..." and is disabled while one runs. */
export function AutoScanButton({ label, running, onAutoScan, ...props }: AutoScanButtonProps) {
  return (
    <Button {...props} disabled={running} onClick={onAutoScan}>
      <GitBranch aria-hidden />
      {running ? "Auto Scan in progress..." : label}
    </Button>
  );
}
