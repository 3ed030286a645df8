// The failure of the last operation a view started, for the view to show.
import { useCallback, useState } from "react";
import type { Result } from "@/core/result";

/**
 * `report(label, result)` keeps "label: reason" when the result failed and clears
 * the message when it succeeded; `error` is the message to show.
 */
export function useOutcome(): { error: string | undefined; report: (label: string, result: Result<unknown>) => void } {
  const [error, setError] = useState<string>();
  const report = useCallback((label: string, result: Result<unknown>) => {
    setError(result.ok ? undefined : `${label}: ${result.error}`);
  }, []);
  return { error, report };
}
