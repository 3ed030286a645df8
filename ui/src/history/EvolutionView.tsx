import { Activity, GitCommitHorizontal } from "lucide-react";
import { useMemo } from "react";
import { ProgressBar } from "@/components/ui/progress-bar";
import { buildLookups, languageColor, type LanguageLookups } from "@/core/languages";
import type { ProgressEvent } from "@/core/progress";
import { DiffChart } from "./DiffChart";
import { evolutionFigures } from "@/core/figures/evolution-figures";
import { EvolutionStats } from "./EvolutionStats";
import { LocEvolutionChart } from "./LocEvolutionChart";
import { StateMessage } from "./StateMessage";
import type { CachedQueryState } from "@/core/use-cached-query";

const NO_CATALOG = buildLookups([]);

export interface EvolutionViewProps {
  state: CachedQueryState<unknown>;
  /** The language catalog's lookups, once they have arrived. */
  lookups: LanguageLookups | undefined;
  /** How far the computation has come while loading. */
  progress?: ProgressEvent;
}

/** The evolution tab's content for a given loading state. */
export function EvolutionView({ state, lookups, progress }: EvolutionViewProps) {
  switch (state.status) {
    case "idle":
      return (
        <StateMessage icon={GitCommitHorizontal} testId="evolution-no-git">
          Git repository not detected
        </StateMessage>
      );
    case "loading":
      return (
        <StateMessage
          icon={Activity}
          pulse
          testId="evolution-loading"
          footer={<ProgressBar event={progress} testId="evolution-progress" />}
        >
          Loading evolution data...
        </StateMessage>
      );
    case "error":
      return (
        <StateMessage tone="error" testId="evolution-error">
          Error: {state.message}
        </StateMessage>
      );
    case "ready":
      return <EvolutionContent answer={state.data} lookups={lookups ?? NO_CATALOG} />;
  }
}

function EvolutionContent({ answer, lookups }: { answer: unknown; lookups: LanguageLookups }) {
  const figures = evolutionFigures(answer);
  const colorOf = useMemo(() => (language: string) => languageColor(lookups, language), [lookups]);
  return (
    <div className="flex flex-col gap-6" data-testid="evolution-content">
      <EvolutionStats general={figures.generalStats} allTime={figures.allTimeStats} />
      <LocEvolutionChart points={figures.locPoints} languages={figures.languages} colorOf={colorOf} />
      <DiffChart weekly={figures.weeklyChanges} daily={figures.dailyChanges} />
    </div>
  );
}
