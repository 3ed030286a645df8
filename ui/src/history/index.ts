// What other folders use of the git history views: the two tabs, and the figures
// the exports compute from the same answers.
export { ContributorsTab } from "./ContributorsTab";
export { EvolutionTab } from "./EvolutionTab";
export { activityRows, type ActivityRow } from "./activity-rows";
export { allTimeStats, generalStats, type AllTimeStats, type GeneralStats } from "./activity-stats";
export { dailyChanges, weeklyChanges, type DailyChange, type WeeklyChange } from "./activity-changes";
export { languageOrder, locPoints, type LocPoint } from "./loc-points";
export { evolutionFigures, type EvolutionFigures } from "./evolution-figures";
export {
  CONTRIBUTOR_PALETTE,
  contributorsViewModel,
  type Contributor,
  type ContributorSlice,
  type ContributorsViewModel,
} from "./contributors-model";
export { commitActivityKey, fetchCommitActivity } from "./commit-activity-query";
export { contributorsDashboardKey, fetchContributorsDashboard } from "./contributors-dashboard-query";
