// Case-insensitive search over the paths of a scan. The lower-cased paths are
// kept once per scan as one text with each path's start, so that a search
// matching few files costs one native scan of that text instead of a call per
// file, and no string per file is made to build it.
import { pathAt } from "@/core/scan-columns";
import type { ScanResult } from "@/core/scan-model";

export interface PathIndex {
  /** The lower-cased paths, one after the other with nothing between them. */
  text: string;
  /** Where each file's path starts in `text`; one more entry marks the end. */
  starts: Int32Array;
}

const indexes = new WeakMap<ScanResult, PathIndex>();

/**
 * The lower-cased paths of the columns. Lower-casing the joined paths at once
 * keeps every start where it was unless some character grows (İ becomes two code
 * units); only then is each path lower-cased on its own.
 */
function lowerCasedPaths(scan: ScanResult): PathIndex {
  const { columns } = scan;
  const text = columns.paths.toLowerCase();
  if (text.length === columns.paths.length) return { text, starts: columns.pathStarts };
  const lower = new Array<string>(columns.count);
  const starts = new Int32Array(columns.count + 1);
  for (let i = 0; i < columns.count; i++) {
    lower[i] = pathAt(columns, i).toLowerCase();
    starts[i + 1] = starts[i] + lower[i].length;
  }
  return { text: lower.join(""), starts };
}

/** The search index of the scan; built on first use and kept with the scan. */
export function pathIndex(scan: ScanResult): PathIndex {
  let index = indexes.get(scan);
  if (!index) {
    index = lowerCasedPaths(scan);
    indexes.set(scan, index);
  }
  return index;
}

/** File `file`'s lower-cased path. */
export const lowerPathAt = (index: PathIndex, file: number): string =>
  index.text.slice(index.starts[file], index.starts[file + 1]);

/** Whether file `file`'s lower-cased path contains `query` (lower-cased). */
export const pathContains = (index: PathIndex, file: number, query: string): boolean =>
  lowerPathAt(index, file).includes(query);

/** The file holding position `at` of the joined text (an empty path holds none). */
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
  const found: number[] = [];
  const { text, starts } = index;
  for (let at = text.indexOf(query); at !== -1;) {
    const file = fileAt(starts, at);
    if (at + query.length <= starts[file + 1]) {
      found.push(file);
      // One hit is enough for a file: go on from the next path.
      at = text.indexOf(query, starts[file + 1]);
    } else {
      // The text runs on into the next path: not a match of this one.
      at = text.indexOf(query, at + 1);
    }
  }
  return found;
}
