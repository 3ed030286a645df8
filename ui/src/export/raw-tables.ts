// The three tables of the raw exports (files, commits, contributors): their
// columns in order, each column's kind, and the cell values of a row.
import { scanFileRows } from "@/core/scan-columns";
import { compactJson } from "./json-text";
import type { ExportModel } from "./model";

export type ColumnKind = "text" | "number" | "json";
export type SqlType = "TEXT" | "INTEGER" | "BIGINT" | "REAL";

export interface RawColumn {
  name: string;
  kind: ColumnKind;
  sqlType: SqlType;
}

export interface RawTable {
  /** The table's name (SQL table, JSON key, XML list element). */
  name: "files" | "commits" | "contributors";
  /** The XML element of one row. */
  element: "file" | "commit" | "contributor";
  /** The CSV sheet's title. */
  sheet: "Files" | "Commits" | "Contributors";
  columns: readonly RawColumn[];
  /** The table's rows in order; a file's row is made when it is reached. */
  rows: (model: ExportModel) => Iterable<unknown>;
}

const text = (name: string): RawColumn => ({ name, kind: "text", sqlType: "TEXT" });
const json = (name: string): RawColumn => ({ name, kind: "json", sqlType: "TEXT" });
const number = (name: string, sqlType: SqlType): RawColumn => ({ name, kind: "number", sqlType });

export const RAW_TABLES: readonly RawTable[] = [
  {
    name: "files",
    element: "file",
    sheet: "Files",
    columns: [
      text("path"),
      text("language"),
      number("total", "INTEGER"),
      number("blank", "INTEGER"),
      number("comment", "INTEGER"),
      number("code", "INTEGER"),
    ],
    rows: (model) => scanFileRows(model.raw.files),
  },
  {
    name: "commits",
    element: "commit",
    sheet: "Commits",
    columns: [
      text("commit_oid"),
      number("timestamp", "BIGINT"),
      text("date"),
      number("additions", "INTEGER"),
      number("deletions", "INTEGER"),
      number("total_loc", "BIGINT"),
      json("loc_by_language"),
    ],
    rows: (model) => model.raw.commits,
  },
  {
    name: "contributors",
    element: "contributor",
    sheet: "Contributors",
    columns: [
      text("key"),
      text("pseudo"),
      text("name"),
      text("email"),
      number("commits", "BIGINT"),
      number("commit_percentage", "REAL"),
      number("lines", "BIGINT"),
      number("line_percentage", "REAL"),
      number("lines_per_commit", "REAL"),
      text("first_commit_date"),
      text("last_commit_date"),
    ],
    rows: (model) => model.raw.contributors,
  },
];

/** A row's field; a row that is not an object has none. */
export const fieldOf = (row: unknown, name: string): unknown =>
  row !== null && typeof row === "object" ? (row as Record<string, unknown>)[name] : undefined;

/**
 * The text of a text or JSON cell: a missing value is empty, a JSON cell holds the
 * compact JSON text of its value, and a stray non-text value is written as JSON.
 */
export function cellText(value: unknown, kind: ColumnKind): string {
  if (value === undefined || value === null) return "";
  if (typeof value === "string" && kind === "text") return value;
  return compactJson(value);
}
