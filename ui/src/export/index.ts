// What the app root composes of the exports: the menu of the analysis header.
export { ExportMenu } from "./ExportMenu";
