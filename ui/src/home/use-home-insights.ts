// The Home HQ's hook: the aggregate of the saved projects, recomputed each time
// the view is shown while the last one stays on screen.
import { useEffect, useMemo, useState } from "react";
import type { ProgressEvent } from "@/core/progress";
import { useLatest } from "@/core/use-latest";
import { useProgress, useQuerySnapshot } from "@/core/use-query";
import type { Project } from "@/core/types";
import {
  homeDataState,
  NO_HOME_DATA,
  pageHomeSources,
  startHomeInsights,
  type HomeDataState,
  type HomeSources,
} from "./home-data";
import type { HomeInsights } from "./home-insights";
import { homeHqCacheKey, selectProjects } from "./project-selection";

export interface HomeInsightsState extends HomeDataState {
  /** While computing: the projects done of all. */
  progress: ProgressEvent | undefined;
}

export function useHomeInsights(projects: readonly Project[], sources?: HomeSources): HomeInsightsState {
  const selection = useMemo(() => selectProjects(projects), [projects]);
  const key = useMemo(() => homeHqCacheKey(selection), [selection]);
  const [pageSources] = useState(pageHomeSources);
  const { cache } = sources ?? pageSources;
  const sourcesRef = useLatest(sources ?? pageSources);
  const selectionRef = useLatest(selection);

  const hasProjects = selection.considered.length > 0;
  // Runs once per key (and again each time the view is mounted); an equal list
  // read back from the store gives the same key and starts nothing new.
  useEffect(
    () => (hasProjects ? startHomeInsights(selectionRef.current, key, sourcesRef.current) : undefined),
    [key, hasProjects, selectionRef, sourcesRef],
  );

  const snapshot = useQuerySnapshot<HomeInsights>(key, cache);
  const progress = useProgress(hasProjects ? key : undefined);
  return { ...(hasProjects ? homeDataState(snapshot) : NO_HOME_DATA), progress };
}
