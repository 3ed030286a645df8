// The "dashboard" view: the welcome panel until a project is saved, then the Home HQ.
import { AlertTriangle, Loader2 } from "lucide-react";
import { useCallback, useState } from "react";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { ErrorNote } from "@/components/ui/error-note";
import { ProgressBar } from "@/components/ui/progress-bar";
import { AUTO_SCAN_PROGRESS, useProjectList } from "@/core/state/project-list";
import { PROJECT_SCAN_PROGRESS, useProjectOpening } from "@/core/state/project-opening";
import { useOutcome } from "@/core/use-outcome";
import { useProgress } from "@/core/use-query";
import type { HomeSources } from "./home-data";
import { HqDashboard } from "./HqDashboard";
import { useHomeInsights } from "./use-home-insights";
import { WelcomePanel } from "./WelcomePanel";

export const UNSCANNABLE_DROP = "Unable to scan this dropped folder. Verify that it is a valid directory.";
export const HQ_FALLBACK_HINT = "Re-scan your projects or run Auto Scan to refresh the data source.";

export interface HomeViewProps {
  /** Where the Home HQ reads its figures; the page's commands and cache by default. */
  sources?: HomeSources;
}

export function HomeView({ sources }: HomeViewProps) {
  const { recentProjects, projectsLoaded, isAutoScanning, autoScanProjects } = useProjectList();
  const { selectAndScan, scanProjectPath } = useProjectOpening();
  const home = useHomeInsights(recentProjects, sources);
  const autoScanProgress = useProgress(isAutoScanning ? AUTO_SCAN_PROGRESS : undefined);
  const projectScanProgress = useProgress(PROJECT_SCAN_PROGRESS);
  const [dropError, setDropError] = useState<string>();

  const onDropPath = useCallback(
    async (path: string) => {
      setDropError(undefined);
      if (!(await scanProjectPath(path)).ok) setDropError(UNSCANNABLE_DROP);
    },
    [scanProjectPath],
  );
  // Why the last auto scan or folder choice failed (a drop has its own message).
  const outcome = useOutcome();
  const { report } = outcome;
  const onAutoScan = useCallback(
    () => void autoScanProjects().then((result) => report("Auto Scan failed", result)),
    [autoScanProjects, report],
  );
  const onSelectProject = useCallback(
    () => void selectAndScan().then((result) => report("Could not scan the folder", result)),
    [selectAndScan, report],
  );

  let content;
  if (!projectsLoaded) {
    // Until the saved list is read, an empty list says nothing: no welcome panel yet.
    content = null;
  } else if (recentProjects.length === 0) {
    content = (
      <WelcomePanel
        isAutoScanning={isAutoScanning}
        autoScanProgress={autoScanProgress}
        onAutoScan={onAutoScan}
        onSelectProject={onSelectProject}
        onDropPath={(path) => void onDropPath(path)}
        dropError={dropError}
      />
    );
  } else if (home.loading) {
    content = (
      <Card data-testid="hq-loading">
        <CardHeader className="flex-row items-center gap-4 space-y-0">
          <Loader2 className="size-8 shrink-0 animate-spin text-blue-600" aria-hidden />
          <div className="space-y-1.5">
            <CardTitle>Preparing your Home HQ...</CardTitle>
            <CardDescription>Aggregating statistics from all your saved projects.</CardDescription>
          </div>
        </CardHeader>
        {home.progress && (
          <CardContent>
            <ProgressBar event={home.progress} noun="projects" className="mx-0 max-w-md" testId="hq-progress" />
          </CardContent>
        )}
      </Card>
    );
  } else if (home.data) {
    content = (
      <HqDashboard
        insights={home.data}
        refreshing={home.refreshing}
        isAutoScanning={isAutoScanning}
        autoScanProgress={autoScanProgress}
        onAutoScan={onAutoScan}
      />
    );
  } else {
    content = (
      <Card data-testid="hq-error" className="border-amber-300 bg-amber-50">
        <CardHeader className="flex-row items-start gap-4 space-y-0">
          <AlertTriangle className="size-7 shrink-0 text-amber-600" aria-hidden />
          <div className="space-y-1.5">
            <CardTitle className="text-amber-900">Home HQ could not be generated.</CardTitle>
            <CardDescription className="text-amber-800" data-testid="hq-error-message">
              {home.error || HQ_FALLBACK_HINT}
            </CardDescription>
          </div>
        </CardHeader>
      </Card>
    );
  }
  return (
    <div data-testid="home-view">
      {/* The folder the user just chose or dropped, while it is scanned. */}
      <ProgressBar event={projectScanProgress} className="mb-4" testId="project-scan-progress" />
      <ErrorNote message={outcome.error} testId="home-action-error" className="mb-4" />
      {content}
    </div>
  );
}
