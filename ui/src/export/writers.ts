// What each export format writes. A text format is a function from the model to
// its text (one string, or pieces in order); a format with a flow of its own
// (its own dialog, bytes) gets the model and the base file name and says whether
// it wrote a file. Formats without an entry are not available yet.
import type { ExportFormatId } from "./formats";
import type { ExportModel } from "./model";
import { rawCsv } from "./raw-csv";
import { rawJson } from "./raw-json";
import { rawSql } from "./raw-sql";
import { rawXml } from "./raw-xml";

export type TextWriter = (model: ExportModel) => string | Iterable<string>;
export type FileFlow = (model: ExportModel, baseName: string) => Promise<boolean>;

export type FormatWriter = { kind: "text"; write: TextWriter; mime: string } | { kind: "flow"; run: FileFlow };

export type FormatWriters = Partial<Record<ExportFormatId, FormatWriter>>;

export const textWriter = (write: TextWriter, mime: string): FormatWriter => ({ kind: "text", write, mime });
export const flowWriter = (run: FileFlow): FormatWriter => ({ kind: "flow", run });

export const FORMAT_WRITERS: FormatWriters = {
  "raw-json": textWriter(rawJson, "application/json"),
  "raw-csv": textWriter(rawCsv, "text/csv"),
  "raw-sql": textWriter(rawSql, "application/sql"),
  "raw-xml": textWriter(rawXml, "application/xml"),
};
