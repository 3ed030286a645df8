// What other folders use of the analysis view and its overview figures.
export { AnalysisView } from "./AnalysisView";
export {
  codeDistributionData,
  codeLanguageData,
  EMPTY_LOOKUPS,
  languageBreakdownData,
  overviewFigures,
  summaryRows,
  topMetrics,
  type CodeDistributionDatum,
  type CodeLanguageDatum,
  type LanguageBreakdownDatum,
  type OverviewFigures,
  type SummaryRow,
  type SummaryScope,
  type TopMetrics,
} from "./figures";
export {
  ALL_LANGUAGES,
  displayedPath,
  EXPLORER_ROW_LIMIT,
  filesExplorerRows,
  languageChoices,
  type ExplorerFilter,
  type FilesExplorerRow,
} from "./files-explorer";
export { sizeAlert, type AlertLevel, type SizeAlert } from "./size-alert";
export { codeDistributionOption } from "./charts/code-distribution-option";
export { codeLanguagesOption, type PieSlice } from "./charts/code-languages-option";
