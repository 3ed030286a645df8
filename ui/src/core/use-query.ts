// React bindings of the shared cache and the progress store for the screens.
import { useCallback, useSyncExternalStore } from "react";
import { progressStore, type ProgressEvent, type ProgressStore } from "./progress";
import type { QueryCache, QuerySnapshot } from "./query-cache";
import { useQueryCache } from "./query-cache-context";

/** The current snapshot of a cache entry; re-renders whenever the entry changes. */
export function useQuerySnapshot<T>(key: string, given?: QueryCache): QuerySnapshot<T> {
  const cache = useQueryCache(given);
  const subscribe = useCallback((listener: () => void) => cache.subscribe(key, listener), [cache, key]);
  const snapshot = useCallback(() => cache.snapshot<T>(key), [cache, key]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}

/**
 * The latest progress event of a call, given its id or a label bound to it (see
 * `trackedCall`); undefined before the first event. Re-renders on every new event.
 */
export function useProgress(
  idOrLabel: string | undefined,
  store: ProgressStore = progressStore,
): ProgressEvent | undefined {
  const subscribe = useCallback((listener: () => void) => store.subscribe(listener), [store]);
  const snapshot = useCallback(() => (idOrLabel === undefined ? undefined : store.get(idOrLabel)), [store, idOrLabel]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
