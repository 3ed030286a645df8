// A folder's scan: its cache key and the request, its progress followed by that key.
import { queryKey } from "@/core/query-cache";
import { trackedScan } from "@/core/scan-model";

export const scanKey = (path: string) => queryKey("scan-directory", path);

/** Scans the folder; `also` is one more progress label bound to the call. */
export const fetchScan = (path: string, also?: string) => trackedScan(path, also);
