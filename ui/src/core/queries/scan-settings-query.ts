// The scanner's settings: their cache key, the request, the hook and the save.
import { getScanSettings, updateScanSettings } from "@/core/commands";
import type { QueryCache } from "@/core/query-cache";
import { DONE, attempt, failed, type Result } from "@/core/result";
import { DEFAULT_SCAN_SETTINGS, toScanSettings } from "@/core/scan-settings";
import type { ScanSettings } from "@/core/types";
import { useCachedQuery } from "@/core/use-cached-query";

export const SCAN_SETTINGS_KEY = "scan-settings";

/** The stored settings; a failed read is logged and gives the defaults. */
export const fetchScanSettings = (): Promise<ScanSettings> =>
  getScanSettings().then(toScanSettings, (error: unknown) => {
    console.error("Failed to load scan settings:", error);
    return { ...DEFAULT_SCAN_SETTINGS };
  });

/** The settings as stored now, undefined until this opening's read has answered. */
export function useScanSettings(cache?: QueryCache): ScanSettings | undefined {
  // The store's file is the truth and may have changed since the last read.
  const state = useCachedQuery(SCAN_SETTINGS_KEY, fetchScanSettings, "", cache, { fresh: true });
  return state.status === "ready" ? state.data : undefined;
}

/** Stores the settings; on success they are also the cached ones. */
export async function saveScanSettings(settings: ScanSettings, cache: QueryCache): Promise<Result> {
  const saved = await attempt("Failed to save scan settings:", () => updateScanSettings(settings));
  if (!saved.ok) return failed(saved.error);
  cache.set(SCAN_SETTINGS_KEY, settings);
  return DONE;
}
