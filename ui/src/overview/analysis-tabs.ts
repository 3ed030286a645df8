// The tabs of the analysis view and when each may be used.

export type TabId = "overview" | "evolution" | "contributors";

export interface TabDefinition {
  id: TabId;
  label: string;
  /** Shown under the tab bar and as the hover text of an enabled tab. */
  description: string;
}

export const TABS: readonly TabDefinition[] = [
  { id: "overview", label: "Overview", description: "Global state, lines, languages, structure" },
  { id: "evolution", label: "Evolution", description: "Growth over time, commits, trends" },
  { id: "contributors", label: "Contributors", description: "Main contributor, ownership and productivity" },
];

export const GIT_REQUIRED = "Git repository required";
export const TWO_CONTRIBUTORS_REQUIRED = "At least 2 contributors required";

/** Why a tab cannot be used, or null when it can. */
export type TabAvailability = Record<TabId, string | null>;

export function tabAvailability(hasGit: boolean, contributorCount: number): TabAvailability {
  return {
    overview: null,
    evolution: hasGit ? null : GIT_REQUIRED,
    contributors: !hasGit ? GIT_REQUIRED : contributorCount <= 1 ? TWO_CONTRIBUTORS_REQUIRED : null,
  };
}

/** The tab to show: the chosen one while it is enabled, else the overview. */
export const usableTab = (chosen: TabId, availability: TabAvailability): TabId =>
  availability[chosen] === null ? chosen : "overview";
