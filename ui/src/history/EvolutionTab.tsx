import { useCurrentProject } from "@/core/state/current-project";
import { useLanguageLookups } from "@/core/queries/language-catalog-query";
import { useProgress } from "@/core/use-query";
import { commitActivityKey, useCommitActivity } from "@/core/queries/commit-activity-query";
import { EvolutionView } from "./EvolutionView";

/** The "evolution" tab of the analysis view; reads the current project. */
export function EvolutionTab() {
  const { projectPath, hasGit } = useCurrentProject();
  const state = useCommitActivity(projectPath, hasGit);
  const lookups = useLanguageLookups();
  const progress = useProgress(projectPath && hasGit ? commitActivityKey(projectPath) : undefined);
  return (
    <div data-testid="evolution-tab">
      <EvolutionView state={state} lookups={lookups} progress={progress} />
    </div>
  );
}
