// React bindings of the shared cache and the language catalog for the screens.
import { useCallback, useEffect, useState, useSyncExternalStore } from "react";
import { loadLanguageLookups, settledLanguageLookups, type LanguageLookups } from "./languages";
import { progressStore, type ProgressEvent, type ProgressStore } from "./progress";
import { queryCache, type QueryCache, type QuerySnapshot } from "./query-cache";

/** The current snapshot of a cache entry; re-renders whenever the entry changes. */
export function useQuerySnapshot<T>(key: string, cache: QueryCache = queryCache): QuerySnapshot<T> {
  const subscribe = useCallback((listener: () => void) => cache.subscribe(key, listener), [cache, key]);
  const snapshot = useCallback(() => cache.snapshot<T>(key), [cache, key]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}

/**
 * The language lookups once the catalog has arrived (undefined before). A screen
 * mounted after that has them from its first render.
 */
export function useLanguageLookups(): LanguageLookups | undefined {
  const [lookups, setLookups] = useState<LanguageLookups | undefined>(settledLanguageLookups);
  useEffect(() => {
    let live = true;
    void loadLanguageLookups().then((value) => {
      if (live) setLookups(value);
    });
    return () => {
      live = false;
    };
  }, []);
  return lookups;
}

/**
 * The latest progress event of a call, given its id or a label bound to it (see
 * `trackedCall`); undefined before the first event. Re-renders on every new event.
 */
export function useProgress(idOrLabel: string | undefined, store: ProgressStore = progressStore): ProgressEvent | undefined {
  const subscribe = useCallback((listener: () => void) => store.subscribe(listener), [store]);
  const snapshot = useCallback(() => (idOrLabel === undefined ? undefined : store.get(idOrLabel)), [store, idOrLabel]);
  return useSyncExternalStore(subscribe, snapshot, snapshot);
}
