// The JSON raw export: generated_at, project_name, project_path, then the files,
// commits and contributors, pretty-printed with two-space indentation.
import { prettyJson } from "./json-text";
import type { ExportModel } from "./model";
import { rawNumber } from "./numbers";
import { RAW_TABLES, cellText, fieldOf, type RawTable } from "./raw-tables";

const [FILES] = RAW_TABLES;

/** One file as a JSON object at the depth of the files list. */
function fileObject(table: RawTable, file: unknown): string {
  let text = "{";
  for (const [i, column] of table.columns.entries()) {
    const value = fieldOf(file, column.name);
    const cell = column.kind === "number" ? rawNumber(value) : JSON.stringify(cellText(value, column.kind));
    text += (i ? ",\n" : "\n") + `      "${column.name}": ` + cell;
  }
  return text + "\n    }";
}

function* list<T>(key: string, rows: Iterable<T>, item: (row: T) => string): Generator<string> {
  let first = true;
  for (const row of rows) {
    yield (first ? `  "${key}": [\n    ` : ",\n    ") + item(row);
    first = false;
  }
  yield first ? `  "${key}": []` : "\n  ]";
}

/** The JSON text in pieces, in document order. */
export function* rawJson(model: ExportModel): Generator<string> {
  yield "{\n";
  yield `  "generated_at": ${JSON.stringify(model.generatedAtIso)},\n`;
  yield `  "project_name": ${JSON.stringify(model.projectName)},\n`;
  yield `  "project_path": ${JSON.stringify(model.projectPath)},\n`;
  yield* list("files", FILES.rows(model), (file) => fileObject(FILES, file));
  yield ",\n";
  yield* list("commits", model.raw.commits, (row) => prettyJson(row, "    "));
  yield ",\n";
  yield* list("contributors", model.raw.contributors, (row) => prettyJson(row, "    "));
  yield "\n}";
}
