// The page's state, composed: the view on screen, the current project and the
// saved list, each its own context (see their hooks).
import type { ReactNode } from "react";
import { queryCache as sharedQueryCache, type QueryCache } from "@/core/query-cache";
import { QueryCacheProvider } from "@/core/query-cache-context";
import { CurrentProjectProvider } from "./current-project";
import { NavigationProvider } from "./navigation";
import { ProjectListProvider } from "./project-list";

export interface MainContextProviderProps {
  children?: ReactNode;
  /** The cache to use; the page's shared one by default. */
  cache?: QueryCache;
}

export function MainContextProvider({ children, cache = sharedQueryCache }: MainContextProviderProps) {
  return (
    <QueryCacheProvider cache={cache}>
      <NavigationProvider>
        <CurrentProjectProvider>
          <ProjectListProvider>{children}</ProjectListProvider>
        </CurrentProjectProvider>
      </NavigationProvider>
    </QueryCacheProvider>
  );
}
