// What other folders use of the git history views.
export { ContributorsTab } from "./ContributorsTab";
export { EvolutionTab } from "./EvolutionTab";
