// The language catalog's lookups for the screens. The catalog is read once per
// page (see `loadLanguageLookups`); its memo is the store this hook follows.
import { useEffect, useSyncExternalStore } from "react";
import {
  loadLanguageLookups,
  settledLanguageLookups,
  subscribeLanguageLookups,
  type LanguageLookups,
} from "@/core/languages";

/**
 * The language lookups once the catalog has arrived (undefined before). A screen
 * mounted after that has them from its first render.
 */
export function useLanguageLookups(): LanguageLookups | undefined {
  useEffect(() => {
    void loadLanguageLookups();
  }, []);
  return useSyncExternalStore(subscribeLanguageLookups, settledLanguageLookups, settledLanguageLookups);
}
