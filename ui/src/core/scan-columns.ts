// The per-file answer of `scan_directory` as compact columns: one typed array per
// count, language numbers into one name table, and every path in one text. A
// worker builds them from the answer's text and hands them over without a copy of
// the numbers; the page then makes its rows from them (see `scanFilesOf`).
import type { ScanFile } from "./scan-model";

export interface ScanColumns {
  count: number;
  lines: Float64Array;
  comments: Float64Array;
  blank: Float64Array;
  /** Index into `languages` for each file. */
  language: Int32Array;
  languages: string[];
  /** Every file's path, one after the other with nothing between them. */
  paths: string;
  /** Where each file's path starts in `paths`; one more entry marks the end. */
  pathStarts: Int32Array;
}

// The same readings as the page's rows: a missing or non-numeric count is 0, a
// missing text is empty, any other value is its text.
const countOf = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const textOf = (value: unknown): string => (typeof value === "string" ? value : value == null ? "" : String(value));

/** The columns of a decoded answer; anything but a list counts as no files, an element that is not an object as empty. */
export function scanColumnsOf(answer: unknown): ScanColumns {
  const rows: unknown[] = Array.isArray(answer) ? answer : [];
  const count = rows.length;
  const lines = new Float64Array(count);
  const comments = new Float64Array(count);
  const blank = new Float64Array(count);
  const language = new Int32Array(count);
  const pathStarts = new Int32Array(count + 1);
  const languages: string[] = [];
  const languageIndex = new Map<string, number>();
  const paths: string[] = new Array<string>(count);
  let offset = 0;
  for (let i = 0; i < count; i++) {
    const row = rows[i];
    const stats = (row !== null && typeof row === "object" ? row : {}) as Record<string, unknown>;
    lines[i] = countOf(stats.lines);
    comments[i] = countOf(stats.comments);
    blank[i] = countOf(stats.blank);
    const name = textOf(stats.language);
    let index = languageIndex.get(name);
    if (index === undefined) {
      index = languages.length;
      languages.push(name);
      languageIndex.set(name, index);
    }
    language[i] = index;
    const path = textOf(stats.path);
    paths[i] = path;
    offset += path.length;
    pathStarts[i + 1] = offset;
  }
  return { count, lines, comments, blank, language, languages, paths: paths.join(""), pathStarts };
}

/** The columns of an answer's JSON text (empty text: no files). Throws on text that is not JSON. */
export const decodeScanAnswer = (text: string): ScanColumns => scanColumnsOf(text === "" ? null : JSON.parse(text));

/** The typed arrays of the columns, which a worker hands over instead of copying. */
export const columnBuffers = (columns: ScanColumns): ArrayBuffer[] =>
  [columns.lines, columns.comments, columns.blank, columns.language, columns.pathStarts].map(
    (array) => array.buffer as ArrayBuffer,
  );

/** The page's rows of the scan; code never below 0. */
export function scanFilesOf(columns: ScanColumns): ScanFile[] {
  const { count, lines, comments, blank, language, languages, paths, pathStarts } = columns;
  const files = new Array<ScanFile>(count);
  for (let i = 0; i < count; i++) {
    const total = lines[i];
    const comment = comments[i];
    const blankLines = blank[i];
    files[i] = {
      path: paths.slice(pathStarts[i], pathStarts[i + 1]),
      language: languages[language[i]],
      total,
      blank: blankLines,
      comment,
      code: Math.max(0, total - comment - blankLines),
    };
  }
  return files;
}
