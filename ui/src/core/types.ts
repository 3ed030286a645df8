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

/**
 * One commit row of `get_commit_activity`. Every field is optional: the page reads
 * whatever arrives and counts a missing or non-numeric figure as 0.
 */
export interface CommitActivity {
  commit_oid?: unknown;
  /** Committer time, seconds since the epoch. */
  timestamp?: unknown;
  /** "YYYY-MM-DD" of the commit's UTC day. */
  date?: unknown;
  additions?: unknown;
  deletions?: unknown;
  total_loc?: unknown;
  /** Lines of code per language in the commit's tree. */
  loc_by_language?: unknown;
  [key: string]: unknown;
}

/** One contributor row of `get_contributors_dashboard_data`; fields as in `CommitActivity` may be missing. */
export interface ContributorStats {
  key?: unknown;
  pseudo?: unknown;
  name?: unknown;
  email?: unknown;
  commits?: unknown;
  commit_percentage?: unknown;
  lines?: unknown;
  line_percentage?: unknown;
  lines_per_commit?: unknown;
  first_commit_date?: unknown;
  last_commit_date?: unknown;
  [key: string]: unknown;
}

/** The answer of `get_contributors_dashboard_data`. */
export interface ContributorsDashboardData {
  total_commits?: unknown;
  total_lines?: unknown;
  contributors?: unknown;
  [key: string]: unknown;
}
