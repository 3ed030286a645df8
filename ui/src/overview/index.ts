// What the app root composes of the analysis view.
export { AnalysisView } from "./AnalysisView";
