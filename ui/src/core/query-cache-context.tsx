// Which cache the screens read: the page's one, or the one a test hands in.
import { createContext, useContext, type ReactNode } from "react";
import { queryCache, type QueryCache } from "./query-cache";

const QueryCacheContext = createContext<QueryCache>(queryCache);

export function QueryCacheProvider({ cache, children }: { cache: QueryCache; children?: ReactNode }) {
  return <QueryCacheContext.Provider value={cache}>{children}</QueryCacheContext.Provider>;
}

/** The given cache, else the provider's, else the page's. */
export function useQueryCache(given?: QueryCache): QueryCache {
  const provided = useContext(QueryCacheContext);
  return given ?? provided;
}
