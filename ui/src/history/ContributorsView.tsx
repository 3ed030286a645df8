import { Users } from "lucide-react";
import { useMemo } from "react";
import { ProgressBar } from "@/components/ui/progress-bar";
import type { ProgressEvent } from "@/core/progress";
import { ChartCard } from "./ChartCard";
import { contributorsViewModel } from "@/core/figures/contributors-model";
import { ContributorsRing } from "./ContributorsRing";
import { ContributorsTable } from "./ContributorsTable";
import { MainContributorCard } from "./MainContributorCard";
import { StateMessage } from "./StateMessage";
import type { CachedQueryState } from "@/core/use-cached-query";

/** The contributors tab's content for a given loading state. */
export function ContributorsView({ state, progress }: { state: CachedQueryState<unknown>; progress?: ProgressEvent }) {
  switch (state.status) {
    case "idle":
      return <StateMessage testId="contributors-no-git">Git repository not detected</StateMessage>;
    case "loading":
      return (
        <StateMessage
          testId="contributors-loading"
          footer={<ProgressBar event={progress} testId="contributors-progress" />}
        >
          Loading contributors data...
        </StateMessage>
      );
    case "error":
      return (
        <StateMessage tone="error" testId="contributors-error">
          Error: {state.message}
        </StateMessage>
      );
    case "ready":
      return <ContributorsContent answer={state.data} />;
  }
}

function ContributorsContent({ answer }: { answer: unknown }) {
  const model = useMemo(() => contributorsViewModel(answer), [answer]);
  if (!model.mainContributor || model.contributors.length <= 1) {
    return (
      <StateMessage icon={Users} testId="contributors-too-few">
        At least two contributors are required
      </StateMessage>
    );
  }
  return (
    <div className="flex flex-col gap-6" data-testid="contributors-content">
      <MainContributorCard contributor={model.mainContributor} />
      <div className="grid grid-cols-1 gap-6 xl:grid-cols-5">
        <div className="xl:col-span-2">
          <ChartCard title="LOC Share by Contributor" testId="contributors-share">
            <ContributorsRing slices={model.pieSlices} />
          </ChartCard>
        </div>
        <div className="xl:col-span-3">
          <ChartCard title="Contributors Productivity" testId="contributors-productivity">
            <ContributorsTable contributors={model.contributors} />
          </ChartCard>
        </div>
      </div>
    </div>
  );
}
