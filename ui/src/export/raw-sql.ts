// The SQL raw export: a header comment, then per table DROP, CREATE and one
// INSERT per row.
import type { ExportModel } from "./model";
import { rawNumber } from "./numbers";
import { RAW_TABLES, cellText, fieldOf, type RawTable } from "./raw-tables";

// Characters the sqlite3 shell would not read back from inside a literal: a NUL
// ends its text there, and a carriage return before a line feed is taken for
// part of the line end and dropped.
const SPLICED = /\0|\r(?=\n)/g;
const SPLICES: Record<string, string> = { "\0": "' || char(0) || '", "\r": "' || char(13) || '" };

/**
 * A text literal: between single quotes, inner single quotes doubled. A NUL, and a
 * carriage return before a line feed, are spliced in as char(0) and char(13).
 */
export function sqlText(text: string): string {
  const quoted = `'${text.replaceAll("'", "''")}'`;
  return text.includes("\0") || text.includes("\r\n") ? quoted.replace(SPLICED, (c) => SPLICES[c]) : quoted;
}

function createTable(table: RawTable): string {
  const columns = table.columns.map((column) => `  ${column.name} ${column.sqlType} NOT NULL`).join(",\n");
  return `DROP TABLE IF EXISTS ${table.name};\nCREATE TABLE ${table.name} (\n${columns}\n);`;
}

function insert(table: RawTable, prefix: string, row: unknown): string {
  let values = "";
  for (const [i, column] of table.columns.entries()) {
    const value = fieldOf(row, column.name);
    if (i) values += ", ";
    values += column.kind === "number" ? rawNumber(value) : sqlText(cellText(value, column.kind));
  }
  return `${prefix}${values});`;
}

/** The SQL text in pieces; lines joined by a line feed, none at the end. */
export function* rawSql(model: ExportModel): Generator<string> {
  yield `-- Tallyra raw export\n-- Generated at ${model.generatedAtIso}\n`;
  for (const table of RAW_TABLES) {
    yield `\n${createTable(table)}`;
    const prefix = `\nINSERT INTO ${table.name}(${table.columns.map((column) => column.name).join(", ")}) VALUES (`;
    for (const row of table.rows(model)) yield insert(table, prefix, row);
    if (table !== RAW_TABLES[RAW_TABLES.length - 1]) yield "\n";
  }
}
