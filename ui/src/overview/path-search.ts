// Case-insensitive search over the paths of a scan. The lower-cased paths are
// kept once per scan, each on its own and joined into one text, so that a search
// matching few files costs one native scan of that text instead of a call per file.
import type { ScanResult } from "@/core/scan-model";

export interface PathIndex {
  /** Each file's path, lower-cased, in file order. */
  lower: string[];
  /** The lower-cased paths joined by "\0", which no path holds. */
  text: string;
  /** Where each file's path starts in `text`; one more entry marks the end. */
  starts: Int32Array;
}

const SEPARATOR = "\0";
const indexes = new WeakMap<ScanResult, PathIndex>();

/** The search index of the scan; built on first use and kept with the scan. */
export function pathIndex(scan: ScanResult): PathIndex {
  let index = indexes.get(scan);
  if (!index) {
    const lower = scan.files.map((file) => file.path.toLowerCase());
    const starts = new Int32Array(lower.length + 1);
    for (let i = 0; i < lower.length; i++) starts[i + 1] = starts[i] + lower[i].length + 1;
    index = { lower, text: lower.join(SEPARATOR), starts };
    indexes.set(scan, index);
  }
  return index;
}

/** The file holding position `at` of the joined text. */
function fileAt(starts: Int32Array, at: number): number {
  let low = 0;
  let high = starts.length - 2;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= at) low = middle;
    else high = middle - 1;
  }
  return low;
}

/** The files (in file order) whose lower-cased path contains `query`, which must be lower-cased and not empty. */
export function filesContaining(index: PathIndex, query: string): number[] {
  if (query.includes(SEPARATOR)) return [];
  const found: number[] = [];
  const { text, starts } = index;
  for (let at = text.indexOf(query); at !== -1;) {
    const file = fileAt(starts, at);
    found.push(file);
    // One hit is enough for a file: go on from the next path.
    at = text.indexOf(query, starts[file + 1]);
  }
  return found;
}
