// Whether a folder has git history (`get_loc_diff` answers at least one week):
// its cache key, the request and the hook.
import { getLocDiff } from "@/core/commands";
import { queryKey, type QueryCache } from "@/core/query-cache";
import { useCachedQuery } from "@/core/use-cached-query";

export const gitProbeKey = (path: string) => queryKey("git-probe", path);

/** True exactly when the answer is an object with at least one key. */
export const hasHistory = (answer: unknown): boolean =>
  answer !== null && typeof answer === "object" && !Array.isArray(answer) && Object.keys(answer).length > 0;

export const fetchGitProbe = (path: string): Promise<boolean> => getLocDiff(path).then(hasHistory);

/**
 * The probe of the folder: false without a path or on failure, undefined while the
 * first answer for the folder is awaited.
 */
export function useGitProbe(path: string, cache?: QueryCache): boolean | undefined {
  const state = useCachedQuery(path ? gitProbeKey(path) : undefined, () => fetchGitProbe(path), "", cache);
  if (state.status === "ready") return state.data;
  return state.status === "loading" ? undefined : false;
}
