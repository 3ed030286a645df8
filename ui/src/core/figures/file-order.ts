// The scan's files ordered by total lines, shared by the statistics and the files
// explorer, and each file's place in that order.
import type { ScanResult } from "@/core/scan-model";

/**
 * Indexes of the scan's files by `total` descending; files with equal totals keep
 * their scan order. Ordered once, when the answer was decoded.
 */
export const filesByTotal = (scan: ScanResult): Int32Array => scan.columns.byTotal;

const ranks = new WeakMap<ScanResult, Int32Array>();

/** Each file's position in `filesByTotal` (0 for the largest); memoised per scan. */
export function fileRanks(scan: ScanResult): Int32Array {
  let rank = ranks.get(scan);
  if (!rank) {
    const order = filesByTotal(scan);
    rank = new Int32Array(order.length);
    for (let i = 0; i < order.length; i++) rank[order[i]] = i;
    ranks.set(scan, rank);
  }
  return rank;
}
