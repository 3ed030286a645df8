// The commit activity of a project: its cache key, the request and the hook.
import { getCommitActivity } from "@/core/commands";
import { trackedCall } from "@/core/progress";
import { queryKey, type QueryCache } from "@/core/query-cache";
import type { CommitActivity } from "@/core/types";
import { useCachedQuery } from "@/core/use-cached-query";

export const EVOLUTION_FAILED_MESSAGE = "Failed to load evolution data";

export const commitActivityKey = (path: string) => queryKey("commit-activity", path);

/** The request, its progress followed by the project's cache key. */
export const fetchCommitActivity = (path: string) =>
  trackedCall(commitActivityKey(path), (call) => getCommitActivity(path, call));

/** The commit activity of the project, while it has git history. */
export function useCommitActivity(projectPath: string, hasGit: boolean, cache?: QueryCache) {
  const key = projectPath && hasGit ? commitActivityKey(projectPath) : undefined;
  return useCachedQuery<CommitActivity[] | null>(
    key,
    () => fetchCommitActivity(projectPath),
    EVOLUTION_FAILED_MESSAGE,
    cache,
  );
}
