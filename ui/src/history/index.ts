// What the app root composes of the git history views: the two tabs.
export { ContributorsTab } from "./ContributorsTab";
export { EvolutionTab } from "./EvolutionTab";
