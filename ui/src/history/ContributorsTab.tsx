import { useMainContext } from "@/core/main-context";
import { useContributorsDashboard } from "./contributors-dashboard-query";
import { ContributorsView } from "./ContributorsView";

/** The "contributors" tab of the analysis view; reads the current project from the main context. */
export function ContributorsTab() {
  const { projectPath, hasGit } = useMainContext();
  const state = useContributorsDashboard(projectPath, hasGit);
  return (
    <div data-testid="contributors-tab">
      <ContributorsView state={state} />
    </div>
  );
}
