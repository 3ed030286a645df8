// The per-file answer of `scan_directory` as compact columns: one typed array per
// count, language numbers into one name table, and every path in one text. A
// worker builds them from the answer's text and hands them over without a copy of
// the numbers; the figures and the explorer read them in place, and a file's
// record (`scanFileAt`) is only made for the few rows a view or an export shows.
import type { ScanFile } from "./scan-model";
import { orderByTotal } from "./total-order";

export interface ScanColumns {
  count: number;
  lines: Float64Array;
  comments: Float64Array;
  blank: Float64Array;
  /** Lines that are neither comments nor blank; never below 0. */
  code: Float64Array;
  /** Index into `languages` for each file. */
  language: Int32Array;
  languages: string[];
  /** Every file's path, one after the other with nothing between them. */
  paths: string;
  /** Where each file's path starts in `paths`; one more entry marks the end. */
  pathStarts: Int32Array;
  /** The files by `lines`, largest first, equal counts in file order. */
  byTotal: Int32Array;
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
  const code = new Float64Array(count);
  const language = new Int32Array(count);
  const pathStarts = new Int32Array(count + 1);
  const languages = new LanguageTable();
  const paths: string[] = new Array<string>(count);
  let offset = 0;
  for (let i = 0; i < count; i++) {
    const row = rows[i];
    const stats = (row !== null && typeof row === "object" ? row : {}) as Record<string, unknown>;
    lines[i] = countOf(stats.lines);
    comments[i] = countOf(stats.comments);
    blank[i] = countOf(stats.blank);
    code[i] = Math.max(0, lines[i] - comments[i] - blank[i]);
    language[i] = languages.indexOf(textOf(stats.language));
    const path = textOf(stats.path);
    paths[i] = path;
    offset += path.length;
    pathStarts[i + 1] = offset;
  }
  return {
    count,
    lines,
    comments,
    blank,
    code,
    language,
    languages: languages.names,
    paths: paths.join(""),
    pathStarts,
    byTotal: orderByTotal(lines),
  };
}

/** Language names numbered in order of first appearance. */
class LanguageTable {
  readonly names: string[] = [];
  private readonly numbers = new Map<string, number>();

  indexOf(name: string): number {
    let index = this.numbers.get(name);
    if (index === undefined) {
      index = this.names.length;
      this.names.push(name);
      this.numbers.set(name, index);
    }
    return index;
  }
}

/** The columns of rows already read (tests, and callers holding records); each count kept as given. */
export function scanColumnsOfFiles(files: readonly ScanFile[]): ScanColumns {
  const count = files.length;
  const columns: ScanColumns = {
    count,
    lines: new Float64Array(count),
    comments: new Float64Array(count),
    blank: new Float64Array(count),
    code: new Float64Array(count),
    language: new Int32Array(count),
    languages: [],
    paths: files.map((file) => file.path).join(""),
    pathStarts: new Int32Array(count + 1),
    byTotal: new Int32Array(0),
  };
  const languages = new LanguageTable();
  for (let i = 0; i < count; i++) {
    const file = files[i];
    columns.lines[i] = file.total;
    columns.comments[i] = file.comment;
    columns.blank[i] = file.blank;
    columns.code[i] = file.code;
    columns.language[i] = languages.indexOf(file.language);
    columns.pathStarts[i + 1] = columns.pathStarts[i] + file.path.length;
  }
  columns.languages = languages.names;
  columns.byTotal = orderByTotal(columns.lines);
  return columns;
}

/** The columns of an answer's JSON text (empty text: no files). Throws on text that is not JSON. */
export const decodeScanAnswer = (text: string): ScanColumns => scanColumnsOf(text === "" ? null : JSON.parse(text));

/** The typed arrays of the columns, which a worker hands over instead of copying. */
export const columnBuffers = (columns: ScanColumns): ArrayBuffer[] =>
  [
    columns.lines,
    columns.comments,
    columns.blank,
    columns.code,
    columns.language,
    columns.pathStarts,
    columns.byTotal,
  ].map((array) => array.buffer as ArrayBuffer);

/** The path of file `i`. */
export const pathAt = (columns: ScanColumns, i: number): string =>
  columns.paths.slice(columns.pathStarts[i], columns.pathStarts[i + 1]);

/** The language name of file `i`. */
export const languageAt = (columns: ScanColumns, i: number): string => columns.languages[columns.language[i]];

/** The number of a language in the name table; -1 when no file has it. */
export const languageNumber = (columns: ScanColumns, name: string): number => columns.languages.indexOf(name);

/** File `i` as a record; made for the rows a view or an export shows, one at a time. */
export const scanFileAt = (columns: ScanColumns, i: number): ScanFile => ({
  path: pathAt(columns, i),
  language: languageAt(columns, i),
  total: columns.lines[i],
  blank: columns.blank[i],
  comment: columns.comments[i],
  code: columns.code[i],
});

/** Every file as a record, in scan order, each made when it is reached. */
export function* scanFileRows(columns: ScanColumns): Generator<ScanFile> {
  for (let i = 0; i < columns.count; i++) yield scanFileAt(columns, i);
}

/** Every file as a record, all at once (for tests and small scans). */
export const scanFilesOf = (columns: ScanColumns): ScanFile[] => [...scanFileRows(columns)];
