// The files of a scan ordered by total lines, largest first: computed where the
// scan's answer is decoded (a worker in the page), so the page's thread never
// sorts a big scan.

// Keys (max − total) × count + index sort as plain doubles, which is several times
// faster than a comparator; they stay exact while below 2^53.
function orderByKeys(totals: ArrayLike<number>, count: number, max: number): Int32Array {
  const keys = new Float64Array(count);
  for (let i = 0; i < count; i++) keys[i] = (max - totals[i]) * count + i;
  keys.sort();
  const order = new Int32Array(count);
  for (let i = 0; i < count; i++) order[i] = keys[i] % count;
  return order;
}

function orderByComparator(totals: ArrayLike<number>, count: number): Int32Array {
  const order = new Int32Array(count);
  for (let i = 0; i < count; i++) order[i] = i;
  return order.sort((a, b) => totals[b] - totals[a] || a - b);
}

/** Indexes of the totals, largest first; equal totals keep their order. */
export function orderByTotal(totals: ArrayLike<number>): Int32Array {
  const count = totals.length;
  let max = 0;
  let integral = true;
  for (let i = 0; i < count; i++) {
    const total = totals[i];
    if (total > max) max = total;
    if (!Number.isInteger(total) || total < 0) integral = false;
  }
  return integral && (max + 1) * count < Number.MAX_SAFE_INTEGER
    ? orderByKeys(totals, count, max)
    : orderByComparator(totals, count);
}
