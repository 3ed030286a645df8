import { useCurrentProject } from "@/core/state/current-project";
import { useProgress } from "@/core/use-query";
import { contributorsDashboardKey, useContributorsDashboard } from "@/core/queries/contributors-dashboard-query";
import { ContributorsView } from "./ContributorsView";

/** The "contributors" tab of the analysis view; reads the current project. */
export function ContributorsTab() {
  const { projectPath, hasGit } = useCurrentProject();
  const state = useContributorsDashboard(projectPath, hasGit);
  const progress = useProgress(projectPath && hasGit ? contributorsDashboardKey(projectPath) : undefined);
  return (
    <div data-testid="contributors-tab">
      <ContributorsView state={state} progress={progress} />
    </div>
  );
}
