// The composition root: the page's state around the frame, with every feature's
// view put in its place. Only this folder imports more than one feature.
import { MainContextProvider } from "@/core/state/main-context";
import type { QueryCache } from "@/core/query-cache";
import { ExportMenu } from "@/export";
import { AppFrame } from "@/frame/AppFrame";
import { ContributorsTab, EvolutionTab } from "@/history";
import { HomeView } from "@/home/HomeView";
import { AnalysisView } from "@/overview";

/** The analysis view with the export menu in its header and the history tabs. */
export function ProjectAnalysis() {
  return (
    <AnalysisView
      headerActions={<ExportMenu />}
      evolutionTab={<EvolutionTab />}
      contributorsTab={<ContributorsTab />}
    />
  );
}

export interface AppProps {
  /** The cache to use; the page's shared one by default. */
  cache?: QueryCache;
}

export function App({ cache }: AppProps) {
  return (
    <MainContextProvider cache={cache}>
      <AppFrame home={<HomeView />} analysis={<ProjectAnalysis />} />
    </MainContextProvider>
  );
}
