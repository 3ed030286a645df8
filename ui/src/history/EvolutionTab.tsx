import { useMainContext } from "@/core/main-context";
import { useLanguageLookups } from "@/core/use-query";
import { useCommitActivity } from "./commit-activity-query";
import { EvolutionView } from "./EvolutionView";

/** The "evolution" tab of the analysis view; reads the current project from the main context. */
export function EvolutionTab() {
  const { projectPath, hasGit } = useMainContext();
  const state = useCommitActivity(projectPath, hasGit);
  const lookups = useLanguageLookups();
  return (
    <div data-testid="evolution-tab">
      <EvolutionView state={state} lookups={lookups} />
    </div>
  );
}
