// How many projects the Home HQ handles at once.

const MIN_WORKERS = 2;
const MAX_WORKERS = 8;

/**
 * Half the logical processors, rounded down, kept within 2..8; 2 when the page
 * does not know the number. Each project runs a scan and a history read side by
 * side, so half the processors keeps every one of them busy.
 */
export function homeWorkerCount(logicalProcessors: number | undefined): number {
  if (typeof logicalProcessors !== "number" || !Number.isFinite(logicalProcessors) || logicalProcessors <= 0) {
    return MIN_WORKERS;
  }
  return Math.min(MAX_WORKERS, Math.max(MIN_WORKERS, Math.floor(logicalProcessors / 2)));
}

/** The worker count of the machine the page runs on. */
export function pageWorkerCount(): number {
  return homeWorkerCount(typeof navigator === "undefined" ? undefined : navigator.hardwareConcurrency);
}

/**
 * Maps the items with at most `limit` calls running at once. Each free worker
 * takes the next item in list order; the results keep list order.
 */
export async function mapWithLimit<T, R>(
  items: readonly T[],
  limit: number,
  map: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await map(items[index], index);
    }
  };
  await Promise.all(Array.from({ length: Math.max(1, Math.min(limit, items.length)) }, worker));
  return results;
}
