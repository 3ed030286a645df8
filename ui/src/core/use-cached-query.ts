// Loading a history view's data through the shared cache: cached data at once, a
// refresh on every opening, an error only when there is nothing to show, and no
// effect of answers that arrive after the view was left or the project changed.
import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { failureMessage, type QueryCache, type QuerySnapshot } from "./query-cache";
import { useQueryCache } from "./query-cache-context";
import { useLatest } from "./use-latest";

export type CachedQueryState<T> =
  { status: "idle" } | { status: "loading" } | { status: "error"; message: string } | { status: "ready"; data: T };

const NO_ENTRY: QuerySnapshot = {
  data: undefined,
  error: undefined,
  loading: false,
  refreshing: false,
  updatedAt: undefined,
};
const noSubscription = () => () => {};

/**
 * The state of the cache entry `key` (no key: "idle"). Each time the key is set
 * (the view opens, the project changes) the fetch runs through the cache without
 * forcing, so a request in flight is shared and cached data are refreshed. A failure
 * shows only while the entry holds no data; an empty message becomes `fallbackMessage`.
 * With `fresh`, cached data are not shown: the state stays "loading" until this
 * view's own request has answered (for data another program may have changed).
 */
export function useCachedQuery<T>(
  key: string | undefined,
  fetch: () => Promise<T>,
  fallbackMessage: string,
  given?: QueryCache,
  { fresh = false }: { fresh?: boolean } = {},
): CachedQueryState<T> {
  const cache = useQueryCache(given);
  const subscribe = useCallback(
    (listener: () => void) => (key ? cache.subscribe(key, listener) : noSubscription()),
    [cache, key],
  );
  const read = useCallback(() => (key ? cache.snapshot<T>(key) : (NO_ENTRY as QuerySnapshot<T>)), [cache, key]);
  const snapshot = useSyncExternalStore(subscribe, read, read);

  // The outcome of this view's own request for the current key.
  const [settled, setSettled] = useState<{ key: string; failure?: string }>();
  const fetchRef = useLatest(fetch);

  useEffect(() => {
    if (!key) return;
    let live = true;
    cache
      .run(key, () => fetchRef.current())
      .then(
        () => live && setSettled({ key }),
        (reason: unknown) => live && setSettled({ key, failure: failureMessage(reason) }),
      );
    return () => {
      live = false;
    };
  }, [cache, key, fetchRef]);

  if (!key) return { status: "idle" };
  if (fresh && settled?.key !== key) return { status: "loading" };
  if (snapshot.data !== undefined) return { status: "ready", data: snapshot.data };
  if (snapshot.loading || settled?.key !== key) return { status: "loading" };
  const message = settled.failure ?? snapshot.error ?? "";
  return { status: "error", message: message || fallbackMessage };
}
