// Data access of the Home HQ: computes the aggregate through the page's cache,
// shows the stored one while the fresh one is computed, and stores each fresh one.
import { afterPaint } from "@/components/ui/after-paint";
import * as commands from "@/core/commands";
import { loadLanguageLookups, type LanguageLookups } from "@/core/languages";
import { progressStore, trackedCall } from "@/core/progress";
import { commitActivityKey, fetchCommitActivity } from "@/core/queries/commit-activity-query";
import { fetchScan, scanKey } from "@/core/queries/scan-query";
import { queryCache, type QueryCache, type QuerySnapshot } from "@/core/query-cache";
import type { ScanResult } from "@/core/scan-model";
import type { CommitActivity, Project } from "@/core/types";
import { buildHomeInsights, isHomeInsights, type HomeInsights, type ProjectFigures } from "./home-insights";
import type { ProjectSelection } from "./project-selection";
import { mapWithLimit, pageWorkerCount } from "./worker-count";

export const NO_PROJECT_SCANNED =
  "Unable to compute aggregated Home insights from your projects. Try Auto Scan or re-scan your projects.";
export const UNEXPECTED_HOME_ERROR = "Unexpected error while preparing Home insights.";

const SHOWN_WAIT_MS = 1000;

/** Where the Home HQ gets its figures; the page's commands and cache by default. */
export interface HomeSources {
  cache: QueryCache;
  /** How many projects are handled at once. */
  workers: number;
  lookups: () => Promise<LanguageLookups>;
  scan: (path: string) => Promise<ScanResult>;
  commitActivity: (path: string) => Promise<unknown>;
  loadStored: (cacheKey: string) => Promise<unknown>;
  store: (cacheKey: string, payload: HomeInsights) => Promise<unknown>;
  /** Resolves once the page has shown what was just put on screen. */
  shown: () => Promise<void>;
}

export const pageHomeSources = (): HomeSources => ({
  cache: queryCache,
  workers: pageWorkerCount(),
  lookups: () => loadLanguageLookups(),
  scan: (path) => fetchScan(path),
  // Progress followed by the same key as the evolution tab's.
  commitActivity: (path) => fetchCommitActivity(path),
  loadStored: (cacheKey) => commands.loadHomeHqCache(cacheKey),
  store: (cacheKey, payload) => commands.saveHomeHqCache(cacheKey, payload),
  // A hidden window may not paint at all; the computation then starts anyway.
  // Whichever comes first ends the other, so no timer outlives the wait.
  shown: () =>
    new Promise((resolve) => {
      const timer = setTimeout(() => {
        cancel();
        resolve();
      }, SHOWN_WAIT_MS);
      const cancel = afterPaint(() => {
        clearTimeout(timer);
        resolve();
      });
    }),
});

/**
 * One project's scan and commit rows, both through their shared cache entries so
 * a folder another screen is scanning is not scanned twice. A failed scan leaves
 * the project out (undefined); failed history counts as no commits.
 */
async function projectFigures(project: Project, sources: HomeSources): Promise<ProjectFigures | undefined> {
  const path = project.path.trim();
  const { cache } = sources;
  const [scan, commits] = await Promise.allSettled([
    cache.run(scanKey(path), () => sources.scan(path)),
    cache.run(commitActivityKey(path), () => sources.commitActivity(path)),
  ]);
  if (scan.status === "rejected") return undefined;
  const rows =
    commits.status === "fulfilled" && Array.isArray(commits.value) ? (commits.value as CommitActivity[]) : [];
  return { project, scan: scan.value, commits: rows };
}

/**
 * Scans every considered project (a few at once) and builds the aggregate;
 * `onProgress` hears how many projects are done of all.
 */
export async function computeHomeInsights(
  selection: ProjectSelection,
  sources: HomeSources,
  onProgress?: (done: number, total: number) => void,
): Promise<HomeInsights> {
  // The catalog is requested alongside the first scans; it is usually memoised already.
  const lookups = sources.lookups();
  const total = selection.considered.length;
  let done = 0;
  onProgress?.(0, total);
  const figures = await mapWithLimit(selection.considered, sources.workers, async (project) => {
    const result = await projectFigures(project, sources);
    onProgress?.(++done, total);
    return result;
  });
  const scanned = figures.filter((f): f is ProjectFigures => f !== undefined);
  if (scanned.length === 0) throw new Error(NO_PROJECT_SCANNED);
  return buildHomeInsights(scanned, selection.ignoredNested, await lookups);
}

export interface HomeDataState {
  loading: boolean;
  /** Data are shown while a fresh aggregate is computed. */
  refreshing: boolean;
  error: string | undefined;
  data: HomeInsights | undefined;
}

export const NO_HOME_DATA: HomeDataState = { loading: false, refreshing: false, error: undefined, data: undefined };

/**
 * What the view shows for the aggregate's cache entry. An entry that was never
 * run counts as loading: its computation is about to start.
 */
export function homeDataState(snapshot: QuerySnapshot<HomeInsights>): HomeDataState {
  if (snapshot.data !== undefined) {
    return { loading: false, refreshing: snapshot.refreshing, error: undefined, data: snapshot.data };
  }
  if (snapshot.error !== undefined && !snapshot.loading) {
    return { loading: false, refreshing: false, error: snapshot.error || UNEXPECTED_HOME_ERROR, data: undefined };
  }
  return { loading: true, refreshing: false, error: undefined, data: undefined };
}

/** Starts of a key that are reading the stored payload: how many of them are not stopped. */
interface Preparing {
  live: number;
}

const preparing = new WeakMap<QueryCache, Map<string, Preparing>>();

function preparingOf(cache: QueryCache): Map<string, Preparing> {
  let byKey = preparing.get(cache);
  if (!byKey) {
    byKey = new Map();
    preparing.set(cache, byKey);
  }
  return byKey;
}

/**
 * Starts showing the aggregate for the key: the stored payload when the page has
 * nothing yet, then a fresh computation (shared with one already running for the
 * key), stored once it succeeds. A stored payload is put on screen before the
 * computation starts, so the scans do not hold up its first paint. A start while
 * another one of the key still reads the stored payload joins it: one read, one
 * computation, which runs unless every start that joined was stopped. Returns the
 * operation that stops: answers that arrive later are not applied.
 */
export function startHomeInsights(selection: ProjectSelection, key: string, sources: HomeSources): () => void {
  if (selection.considered.length === 0) return () => {};
  const { cache } = sources;
  const waiting = preparingOf(cache);

  const compute = () => {
    cache
      .run(key, async () => {
        // Its progress, in projects, follows the aggregate's key.
        const insights = await trackedCall(key, (call) =>
          computeHomeInsights(selection, sources, (done, total) =>
            progressStore.receive({ call, phase: "projects", done, total }),
          ),
        );
        sources.store(key, insights).catch(() => {});
        return insights;
      })
      .catch(() => {
        // The failure is in the entry; the view reads it from there.
      });
  };

  if (cache.snapshot(key).data !== undefined && !waiting.has(key)) {
    compute();
    return () => {};
  }

  let joined = waiting.get(key);
  const first = !joined;
  joined ??= { live: 0 };
  const preparation = joined;
  preparation.live++;
  let stopped = false;
  const stop = () => {
    if (stopped) return;
    stopped = true;
    preparation.live--;
  };
  if (!first) return stop;

  waiting.set(key, preparation);
  const finish = () => {
    waiting.delete(key);
    if (preparation.live > 0) compute();
  };
  sources.loadStored(key).then(async (payload) => {
    // A fresh aggregate that got there first is never replaced by the stored one.
    if (preparation.live > 0 && isHomeInsights(payload) && cache.snapshot(key).data === undefined) {
      cache.set(key, payload);
      await sources.shown();
    }
    finish();
  }, finish);
  return stop;
}
