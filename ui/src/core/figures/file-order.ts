// The scan's files ordered by total lines, computed once per scan and shared by the
// statistics and the files explorer.
import type { ScanResult } from "@/core/scan-model";

const orders = new WeakMap<ScanResult, Int32Array>();

// Keys (max − total) × count + index sort as plain doubles, which is several times
// faster than a comparator; they stay exact while below 2^53.
function orderByKeys(totals: Float64Array, count: number, max: number): Int32Array {
  const keys = new Float64Array(count);
  for (let i = 0; i < count; i++) keys[i] = (max - totals[i]) * count + i;
  keys.sort();
  const order = new Int32Array(count);
  for (let i = 0; i < count; i++) order[i] = keys[i] % count;
  return order;
}

function orderByComparator(totals: Float64Array, count: number): Int32Array {
  const order = new Int32Array(count);
  for (let i = 0; i < count; i++) order[i] = i;
  return order.sort((a, b) => totals[b] - totals[a] || a - b);
}

/**
 * Indexes of the scan's files by `total` descending; files with equal totals keep their
 * scan order. Memoised per scan.
 */
export function filesByTotal(scan: ScanResult): Int32Array {
  const known = orders.get(scan);
  if (known) return known;
  const { count, lines: totals } = scan.columns;
  let max = 0;
  let integral = true;
  for (let i = 0; i < count; i++) {
    const total = totals[i];
    if (total > max) max = total;
    if (!Number.isInteger(total) || total < 0) integral = false;
  }
  const order =
    integral && (max + 1) * count < Number.MAX_SAFE_INTEGER
      ? orderByKeys(totals, count, max)
      : orderByComparator(totals, count);
  orders.set(scan, order);
  return order;
}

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
