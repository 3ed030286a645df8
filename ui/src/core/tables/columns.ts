// Tables as data: one list of columns (header, alignment, cell) per table, read
// by the views and by each text report, which differ only in how they write a cell.
import { formatOneDecimal, formatPercent } from "@/core/format";

/** Where a table is written. */
export type TableFormat = "view" | "html" | "markdown" | "latex";

export type Align = "left" | "right";

/** A cell's value and what it is; each format has its own notation for each kind. */
export type Cell =
  | { kind: "text"; text: string }
  /** A whole number (files, lines, commits). */
  | { kind: "count"; value: number }
  /** A per-file statistic with one decimal (grouped on screen). */
  | { kind: "statistic"; value: number }
  /** A ratio with one decimal, never grouped. */
  | { kind: "ratio"; value: number }
  | { kind: "percent"; value: number }
  /** A colour code (the HTML report shows a swatch beside it). */
  | { kind: "color"; value: string };

export const text = (value: string): Cell => ({ kind: "text", text: value });
export const count = (value: number): Cell => ({ kind: "count", value });
export const statistic = (value: number): Cell => ({ kind: "statistic", value });
export const ratio = (value: number): Cell => ({ kind: "ratio", value });
export const percent = (value: number): Cell => ({ kind: "percent", value });
export const color = (value: string): Cell => ({ kind: "color", value });

/** How a format writes the numbers that differ between formats. */
export interface Notation {
  count: (value: number) => string;
  statistic: (value: number) => string;
}

/** The cell as plain text: ratios with one decimal, percentages with one decimal and "%". */
export function cellText(cell: Cell, notation: Notation): string {
  switch (cell.kind) {
    case "text":
      return cell.text;
    case "count":
      return notation.count(cell.value);
    case "statistic":
      return notation.statistic(cell.value);
    case "ratio":
      return formatOneDecimal(cell.value);
    case "percent":
      return formatPercent(cell.value);
    case "color":
      return cell.value;
  }
}

export interface Column<Row, Id extends string = string> {
  id: Id;
  /** The header in the reports' words. */
  header: string;
  /** Where a format names the column otherwise. */
  headers?: Partial<Record<TableFormat, string>>;
  align: Align;
  /** Where a format aligns the column otherwise. */
  aligns?: Partial<Record<TableFormat, Align>>;
  /** The formats that show the column; all when absent. */
  shownIn?: readonly TableFormat[];
  cell: (row: Row) => Cell;
}

export const headerOf = <Row>(column: Column<Row>, format: TableFormat): string =>
  column.headers?.[format] ?? column.header;

export const alignOf = <Row>(column: Column<Row>, format: TableFormat): Align =>
  column.aligns?.[format] ?? column.align;

/** The columns a format shows, in order. */
export const columnsFor = <Row, Id extends string>(
  columns: readonly Column<Row, Id>[],
  format: TableFormat,
): Column<Row, Id>[] => columns.filter((column) => !column.shownIn || column.shownIn.includes(format));

export interface WrittenTable {
  headers: string[];
  aligns: Align[];
  rows: string[][];
}

/** The table in one format: its headers, alignments and every cell written by `write`. */
export function writeTable<Row>(
  columns: readonly Column<Row>[],
  rows: readonly Row[],
  format: TableFormat,
  write: (cell: Cell) => string,
): WrittenTable {
  const shown = columnsFor(columns, format);
  return {
    headers: shown.map((column) => headerOf(column, format)),
    aligns: shown.map((column) => alignOf(column, format)),
    rows: rows.map((row) => shown.map((column) => write(column.cell(row)))),
  };
}
