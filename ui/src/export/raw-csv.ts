// The CSV raw export: three sheets (files, commits, contributors), each a
// "### SHEET:" line, a header and one line per row; sheets apart by an empty line.
import type { ExportModel } from "./model";
import { rawNumber } from "./numbers";
import { RAW_TABLES, cellText, fieldOf, type RawTable } from "./raw-tables";

// A carriage return is quoted too: CSV readers take a bare one for a line end.
const NEEDS_QUOTES = /[",\n\r]/;

/** A text field: as it is, or quoted with inner quotation marks doubled when it holds a quote, comma or line break. */
export function csvField(text: string): string {
  return NEEDS_QUOTES.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

function csvLine(table: RawTable, row: unknown): string {
  let line = "";
  for (const [i, column] of table.columns.entries()) {
    const value = fieldOf(row, column.name);
    if (i) line += ",";
    line += column.kind === "number" ? rawNumber(value) : csvField(cellText(value, column.kind));
  }
  return line;
}

/** The CSV text in pieces; lines joined by a line feed, none at the end. */
export function* rawCsv(model: ExportModel): Generator<string> {
  for (const [i, table] of RAW_TABLES.entries()) {
    yield `${i ? "\n\n" : ""}### SHEET: ${table.sheet}\n${table.columns.map((column) => column.name).join(",")}`;
    for (const row of table.rows(model)) yield "\n" + csvLine(table, row);
  }
}
