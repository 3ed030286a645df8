// The raw exports read back by the tools people open them with: sqlite3, a
// standard CSV reader (Python's csv module), XML readers (xmllint and Python's
// ElementTree) and JSON.parse. These tools are installed by scripts/setup.sh; a
// missing one fails the test rather than skipping it.
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, describe, expect, it } from "vitest";
import { scanFilesOf } from "@/core/scan-columns";
import type { ExportModel } from "./model";
import { rawCsv } from "./raw-csv";
import { rawJson } from "./raw-json";
import { rawSql } from "./raw-sql";
import { RAW_TABLES, cellText, fieldOf, type RawColumn } from "./raw-tables";
import { rawXml } from "./raw-xml";
import { awkwardModel, plainModel } from "./test-model";

const folder = mkdtempSync(join(tmpdir(), "tallyra-export-readers-"));
afterAll(() => rmSync(folder, { recursive: true, force: true }));

let fileCount = 0;
function writeExport(write: (model: ExportModel) => Iterable<string>, model: ExportModel, extension: string): string {
  const path = join(folder, `export-${++fileCount}.${extension}`);
  writeFileSync(path, [...write(model)].join(""), "utf8");
  return path;
}

const run = (program: string, args: string[], input?: string): string =>
  execFileSync(program, args, { encoding: "utf8", input, maxBuffer: 64 << 20, stdio: ["pipe", "pipe", "pipe"] });

// Readers print JSON with ASCII escapes, so every character comes back exactly.
const CSV_READER = `
import csv, json, sys
sheets, current = {}, None
with open(sys.argv[1], newline="", encoding="utf-8") as f:
    for row in csv.reader(f):
        if len(row) == 1 and row[0].startswith("### SHEET: "):
            current = sheets.setdefault(row[0][len("### SHEET: "):], [])
        elif row:
            current.append(row)
print(json.dumps(sheets))
`;

const XML_READER = `
import json, sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
text = lambda e: e.text or ""
out = {e.tag: text(e) for e in root if len(e) == 0 and e.tag not in ("files", "commits", "contributors")}
for name in ("files", "commits", "contributors"):
    out[name] = [{c.tag: text(c) for c in row} for row in root.find(name)]
print(json.dumps(out))
`;

/** What a text reader should give back for each row of each table: every cell as text. */
function expectedCells(model: ExportModel, text: (value: unknown, column: RawColumn) => string) {
  return Object.fromEntries(
    RAW_TABLES.map((table) => [
      table.name,
      [...table.rows(model)].map((row) =>
        Object.fromEntries(table.columns.map((column) => [column.name, text(fieldOf(row, column.name), column)])),
      ),
    ]),
  );
}

const asText = (value: unknown, column: RawColumn) =>
  column.kind === "number" ? String(value) : cellText(value, column.kind);

// XML 1.0 cannot hold control characters other than tab and line breaks.
const asXmlText = (value: unknown, column: RawColumn) =>
  // eslint-disable-next-line no-control-regex -- the control characters are what this matches
  asText(value, column).replace(/[\u0000-\u0008\u000B\u000C\u000E-\u001F]/g, "\uFFFD");

const decodeHex = (hex: string) => Buffer.from(hex, "hex").toString("utf8");

describe.each([
  ["awkward text", awkwardModel],
  ["no git data", plainModel],
])("with %s", (_, makeModel) => {
  const model = makeModel();

  it("the SQL runs in sqlite3 and its tables hold the rows", () => {
    const database = join(folder, `db-${++fileCount}.sqlite`);
    run("sqlite3", ["-bail", database], `.read ${writeExport(rawSql, model, "sql")}\n`);
    for (const table of RAW_TABLES) {
      // Text comes back as hex so that nothing in the shell's output can change it.
      const columns = table.columns.map((c) => (c.kind === "number" ? c.name : `hex(${c.name}) AS ${c.name}`));
      const output = run("sqlite3", [
        "-json",
        database,
        `SELECT ${columns.join(", ")} FROM ${table.name} ORDER BY rowid`,
      ]);
      const rows = output.trim() ? (JSON.parse(output) as Record<string, unknown>[]) : [];
      expect(rows).toHaveLength([...table.rows(model)].length);
      const read = rows.map((row) =>
        Object.fromEntries(
          table.columns.map((c) => [c.name, c.kind === "number" ? row[c.name] : decodeHex(String(row[c.name]))]),
        ),
      );
      const expected = [...table.rows(model)].map((row) =>
        Object.fromEntries(
          table.columns.map((c) => [
            c.name,
            c.kind === "number" ? fieldOf(row, c.name) : cellText(fieldOf(row, c.name), c.kind),
          ]),
        ),
      );
      expect(read).toEqual(expected);
    }
    // A rerun replaces the tables instead of failing or doubling the rows.
    run("sqlite3", ["-bail", database], `.read ${writeExport(rawSql, model, "sql")}\n`);
    const count = run("sqlite3", [database, "SELECT count(*) FROM files"]).trim();
    expect(Number(count)).toBe(model.raw.files.count);
  });

  it("the CSV sheets give the same rows back to a CSV reader", () => {
    const sheets = JSON.parse(run("python3", ["-c", CSV_READER, writeExport(rawCsv, model, "csv")])) as Record<
      string,
      string[][]
    >;
    const expected = expectedCells(model, asText);
    for (const table of RAW_TABLES) {
      const [header, ...rows] = sheets[table.sheet];
      expect(header).toEqual(table.columns.map((c) => c.name));
      const read = rows.map((cells) => Object.fromEntries(header.map((name, i) => [name, cells[i]])));
      expect(read).toEqual(expected[table.name]);
    }
  });

  it("the XML is well-formed and its text reads back unchanged", () => {
    const path = writeExport(rawXml, model, "xml");
    run("xmllint", ["--noout", path]);
    // xmllint prints the string and a line feed.
    const xpath = (expression: string) => run("xmllint", ["--xpath", `string(${expression})`, path]).replace(/\n$/, "");
    expect(xpath("/export/project_name")).toBe(model.projectName);
    expect(xpath("/export/contributors/contributor[1]/name")).toBe(
      String(fieldOf(model.raw.contributors[0], "name") ?? ""),
    );
    const read = JSON.parse(run("python3", ["-c", XML_READER, path]));
    expect(read).toEqual({
      generated_at: model.generatedAtIso,
      project_name: model.projectName,
      project_path: model.projectPath,
      ...expectedCells(model, asXmlText),
    });
  });

  it("the JSON parses back to the same records", () => {
    const text = [...rawJson(model)].join("");
    expect(JSON.parse(text)).toEqual({
      generated_at: model.generatedAtIso,
      project_name: model.projectName,
      project_path: model.projectPath,
      files: scanFilesOf(model.raw.files).map(({ path, language, total, blank, comment, code }) => ({
        path,
        language,
        total,
        blank,
        comment,
        code,
      })),
      commits: model.raw.commits,
      contributors: model.raw.contributors,
    });
  });
});
