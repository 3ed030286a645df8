// The contributor count of a project, which decides whether the contributors tab
// may be used: its cache key, the request and the hook.
import { getContributorCount } from "@/core/commands";
import { queryKey, type QueryCache } from "@/core/query-cache";
import { useCachedQuery } from "@/core/use-cached-query";

export const contributorCountKey = (path: string) => queryKey("contributor-count", path);

const asCount = (answer: unknown): number => (typeof answer === "number" && Number.isFinite(answer) ? answer : 0);

/** The count of the folder; a failed request counts as none. */
export const fetchContributorCount = (path: string): Promise<number> =>
  getContributorCount(path).then(asCount, () => 0);

/**
 * 0 without git history or path; otherwise `get_contributor_count` of the folder
 * (0 on failure, and 0 while the first answer is awaited). The count shown is
 * always the current folder's.
 */
export function useContributorCount(projectPath: string, hasGit: boolean, cache?: QueryCache): number {
  const key = hasGit && projectPath ? contributorCountKey(projectPath) : undefined;
  const state = useCachedQuery(key, () => fetchContributorCount(projectPath), "", cache);
  return state.status === "ready" ? state.data : 0;
}
