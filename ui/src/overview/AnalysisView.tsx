import { useMemo, useState, type ReactNode } from "react";
import { useContributorCount } from "@/core/queries/contributor-count-query";
import { useCurrentProject } from "@/core/state/current-project";
import { TABS, tabAvailability, usableTab, type TabId } from "./analysis-tabs";
import { OverviewTab } from "./OverviewTab";
import { TabBar } from "./TabBar";

export interface AnalysisViewProps {
  /** The header's actions (the export menu), shown once the project has a scan. */
  headerActions?: ReactNode;
  /** The "evolution" tab's content. */
  evolutionTab?: ReactNode;
  /** The "contributors" tab's content. */
  contributorsTab?: ReactNode;
}

/**
 * The current project's analysis: a header, the tab bar, the active tab's
 * description and its content. The history tabs and the header's actions come
 * from the app root.
 */
export function AnalysisView({ headerActions, evolutionTab, contributorsTab }: AnalysisViewProps) {
  const { scanResult, projectName, projectPath, hasGit } = useCurrentProject();
  const contributorCount = useContributorCount(projectPath, hasGit);
  const availability = useMemo(() => tabAvailability(hasGit, contributorCount), [hasGit, contributorCount]);
  const [chosen, setChosen] = useState<TabId>("overview");
  // A tab that becomes disabled gives way to the overview at once, and stays left.
  const active = usableTab(chosen, availability);
  if (active !== chosen) setChosen(active);
  const description = TABS.find((tab) => tab.id === active)!.description;

  return (
    <div
      className="flex flex-col gap-6"
      data-testid="analysis-view"
      data-active-tab={active}
      data-has-git={hasGit ? "true" : "false"}
    >
      <header className="flex items-start justify-between gap-4">
        <div className="min-w-0">
          <h1
            className="truncate text-3xl font-bold tracking-tight"
            title={projectName}
            data-testid="analysis-project-name"
          >
            {projectName}
          </h1>
          <p className="mt-1 text-sm text-muted-foreground">Project insights and analytics</p>
        </div>
        {scanResult && (
          <div className="flex shrink-0 items-center gap-2" data-testid="analysis-header-actions">
            {headerActions}
          </div>
        )}
      </header>
      <div>
        <TabBar active={active} availability={availability} onSelect={setChosen} />
        <p className="border-b bg-muted/40 px-4 py-2 text-sm text-muted-foreground" data-testid="tab-description">
          {description}
        </p>
      </div>
      {active === "overview" && <OverviewTab />}
      {active === "evolution" && hasGit && evolutionTab}
      {active === "contributors" && availability.contributors === null && contributorsTab}
    </div>
  );
}
