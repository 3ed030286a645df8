// Language colour and category lookups over the catalog, requested at most once.
import { getAllLanguages } from "./commands";
import type { LanguageDef } from "./types";

export const FALLBACK_PALETTE = [
  "#3B82F6",
  "#10B981",
  "#F59E0B",
  "#EF4444",
  "#8B5CF6",
  "#EC4899",
  "#14B8A6",
  "#06B6D4",
  "#F97316",
  "#84CC16",
] as const;

/** The 31-multiplier hash over UTF-16 code units, modulo 2^32. */
export function textHash(text: string): number {
  let h = 0;
  for (let i = 0; i < text.length; i++) h = (Math.imul(h, 31) + text.charCodeAt(i)) >>> 0;
  return h;
}

/** A stable colour for a name, picked from the given palette (the fallback palette by default). */
export function hashColor(text: string, palette: readonly string[] = FALLBACK_PALETTE): string {
  return palette[textHash(text) % palette.length];
}

export type Category = "code" | "config" | "doc";

export interface LanguageLookups {
  languageColors: Map<string, string>;
  languageCategories: Map<string, string>;
}

/** Builds the colour and category maps from catalog entries that carry both values. */
export function buildLookups(catalog: readonly LanguageDef[]): LanguageLookups {
  const languageColors = new Map<string, string>();
  const languageCategories = new Map<string, string>();
  for (const def of catalog) {
    if (!def || typeof def.name !== "string" || !def.name) continue;
    if (typeof def.color === "string" && def.color) languageColors.set(def.name, def.color);
    if (typeof def.category === "string" && def.category) languageCategories.set(def.name, def.category);
  }
  return { languageColors, languageCategories };
}

/** The catalog colour of a language, else its hash colour. */
export function languageColor(lookups: LanguageLookups, name: string): string {
  return lookups.languageColors.get(name) ?? hashColor(name);
}

/** The catalog category when it is "code", "config" or "doc"; everything else counts as "doc". */
export function categoryOf(lookups: LanguageLookups, name: string): Category {
  const category = lookups.languageCategories.get(name);
  return category === "code" || category === "config" ? category : "doc";
}

let catalogRequest: Promise<LanguageLookups> | undefined;
let catalogLookups: LanguageLookups | undefined;
const catalogListeners = new Set<() => void>();

function settle(lookups: LanguageLookups | undefined): LanguageLookups | undefined {
  catalogLookups = lookups;
  for (const listener of [...catalogListeners]) listener();
  return lookups;
}

/**
 * The lookups over the catalog. The first caller starts the one `get_all_languages`
 * request of the page's life; later callers share it. A failure counts as an empty
 * catalog until the page is reloaded.
 */
export function loadLanguageLookups(
  fetchCatalog: () => Promise<LanguageDef[] | null> = getAllLanguages,
): Promise<LanguageLookups> {
  catalogRequest ??= fetchCatalog()
    .then(
      (catalog) => buildLookups(Array.isArray(catalog) ? catalog : []),
      () => buildLookups([]),
    )
    .then((lookups) => settle(lookups)!);
  return catalogRequest;
}

/** The lookups once the catalog request has settled; undefined before. */
export function settledLanguageLookups(): LanguageLookups | undefined {
  return catalogLookups;
}

/** Calls the listener once the catalog request settles; returns the unsubscribe operation. */
export function subscribeLanguageLookups(listener: () => void): () => void {
  catalogListeners.add(listener);
  return () => {
    catalogListeners.delete(listener);
  };
}

/** Forgets the memoised catalog; only tests need this. */
export function resetLanguageCatalogForTests(): void {
  catalogRequest = undefined;
  settle(undefined);
}
