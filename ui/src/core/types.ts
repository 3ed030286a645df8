// Records exchanged with the native commands, as the page reads them.

/** A saved project as the page holds it; other fields a command returns are dropped. */
export interface Project {
  id: string;
  name: string;
  path: string;
}

/** One scanned file as `scan_directory` answers it. */
export interface FileStats {
  language?: unknown;
  lines?: unknown;
  comments?: unknown;
  blank?: unknown;
  path?: unknown;
}

export interface LanguageDef {
  name?: unknown;
  color?: unknown;
  category?: unknown;
  [key: string]: unknown;
}

export interface ScanSettings {
  excluded_expressions: string[];
  follow_symlinks: boolean;
}

/** One commit row of `get_commit_activity`; read in detail by the history views. */
export type CommitActivity = Record<string, unknown>;

/** The answer of `get_contributors_dashboard_data`; read in detail by the history views. */
export type ContributorsDashboardData = Record<string, unknown>;
