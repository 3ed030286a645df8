// What other folders use of the exports: the menu, the model every format is
// written from, the format table and the export operation with its writers.
export { ExportMenu } from "./ExportMenu";
export { EXPORT_FORMATS, EXPORT_SECTIONS, defaultFileName, exportBaseName, exportFormat } from "./formats";
export type { ExportFormat, ExportFormatId, ExportSection } from "./formats";
export { buildExportModel, type ContributorRow, type ExportEvolution, type ExportInputs, type ExportModel, type ExportOverview } from "./model";
export { loadExportModel, type ExportSources, type ExportSubject } from "./load-model";
export { EXPORT_MEASURES, chooseFormatTarget, exportProject, type ExportDeps } from "./export-project";
export { FORMAT_WRITERS, flowWriter, textWriter, type FileFlow, type FormatWriter, type TextWriter } from "./writers";
export { rawNumber } from "./numbers";
export { compactJson, prettyJson } from "./json-text";
export { rawCsv, csvField } from "./raw-csv";
export { rawJson } from "./raw-json";
export { rawSql, sqlText } from "./raw-sql";
export { rawXml, xmlText } from "./raw-xml";
