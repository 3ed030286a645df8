// The eight export formats: what the menu lists and how the save dialog offers them.

export type ExportFormatId =
  "raw-json" | "raw-csv" | "raw-sql" | "raw-xml" | "visual-html" | "visual-pdf" | "visual-markdown" | "visual-latex";

export type ExportSection = "Raw data" | "aggregated reports";

export interface ExportFormat {
  id: ExportFormatId;
  /** The menu entry's text. */
  label: string;
  section: ExportSection;
  /** The file extension, without its dot. */
  extension: string;
  /** The name of the save dialog's one filter. */
  filterName: string;
}

export const EXPORT_FORMATS: readonly ExportFormat[] = [
  { id: "raw-json", label: "JSON", section: "Raw data", extension: "json", filterName: "JSON" },
  { id: "raw-csv", label: "CSV", section: "Raw data", extension: "csv", filterName: "CSV" },
  { id: "raw-sql", label: "SQL", section: "Raw data", extension: "sql", filterName: "SQL" },
  { id: "raw-xml", label: "XML", section: "Raw data", extension: "xml", filterName: "XML" },
  { id: "visual-html", label: "HTML", section: "aggregated reports", extension: "html", filterName: "HTML" },
  { id: "visual-pdf", label: "PDF", section: "aggregated reports", extension: "pdf", filterName: "PDF" },
  { id: "visual-markdown", label: "Markdown", section: "aggregated reports", extension: "md", filterName: "Markdown" },
  { id: "visual-latex", label: "LaTeX", section: "aggregated reports", extension: "tex", filterName: "LaTeX" },
];

export const EXPORT_SECTIONS: readonly ExportSection[] = ["Raw data", "aggregated reports"];

/** The format with this id; undefined for any other text. */
export const exportFormat = (id: string): ExportFormat | undefined => EXPORT_FORMATS.find((format) => format.id === id);

/** The file's base name: the trimmed project name, or "code-analysis" when that is empty. */
export const exportBaseName = (projectName: string): string => projectName.trim() || "code-analysis";

/** The name the save dialog offers: base name, a dot and the format's extension. */
export const defaultFileName = (projectName: string, format: ExportFormat): string =>
  `${exportBaseName(projectName)}.${format.extension}`;
