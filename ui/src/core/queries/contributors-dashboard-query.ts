// The contributors dashboard of a project: its cache key, the request (given up
// after 20 seconds) and the hook.
import { getContributorsDashboardData } from "@/core/commands";
import { trackedCall } from "@/core/progress";
import { queryKey, type QueryCache } from "@/core/query-cache";
import type { ContributorsDashboardData } from "@/core/types";
import { useCachedQuery } from "@/core/use-cached-query";

export const CONTRIBUTORS_FAILED_MESSAGE = "Failed to load contributors data";
export const CONTRIBUTORS_TIMEOUT_MS = 20_000;
export const CONTRIBUTORS_TIMEOUT_MESSAGE = "Contributors analysis took too long. Please try again.";

export const contributorsDashboardKey = (path: string) => queryKey("contributors-dashboard", path);

/** The request raced against a timer; when the timer wins it fails with `message` and the late answer is dropped. */
export function withTimeout<T>(request: Promise<T>, ms: number, message: string): Promise<T> {
  return new Promise<T>((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(message)), ms);
    request.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (reason: unknown) => {
        clearTimeout(timer);
        reject(reason);
      },
    );
  });
}

export const fetchContributorsDashboard = (path: string) =>
  withTimeout(
    trackedCall(contributorsDashboardKey(path), (call) => getContributorsDashboardData(path, call)),
    CONTRIBUTORS_TIMEOUT_MS,
    CONTRIBUTORS_TIMEOUT_MESSAGE,
  );

/** The contributors dashboard of the project, while it has git history. */
export function useContributorsDashboard(projectPath: string, hasGit: boolean, cache?: QueryCache) {
  const key = projectPath && hasGit ? contributorsDashboardKey(projectPath) : undefined;
  return useCachedQuery<ContributorsDashboardData | null>(
    key,
    () => fetchContributorsDashboard(projectPath),
    CONTRIBUTORS_FAILED_MESSAGE,
    cache,
  );
}
