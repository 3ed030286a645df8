import { Info, Search, TriangleAlert } from "lucide-react";
import { memo, useDeferredValue, useMemo, useState } from "react";
import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { formatGrouped } from "@/core/format";
import { languageColor, type LanguageLookups } from "@/core/languages";
import type { ScanResult } from "@/core/scan-model";
import {
  ALL_LANGUAGES,
  displayedPath,
  filesExplorerRows,
  languageChoices,
  NO_FILTER,
  preparePathSearch,
  type FilesExplorerRow,
} from "./files-explorer";
import { LanguageDot } from "./LanguageDot";
import { FROM_LARGE, FROM_MEDIUM, FROM_SMALL } from "./responsive-columns";

/** Rows in view before the table scrolls inside a box of its own. */
const ROWS_IN_VIEW = 12;

interface FilesExplorerProps {
  scan: ScanResult;
  lookups: LanguageLookups;
  projectPath: string;
}

function AlertMark({ alert }: { alert: FilesExplorerRow["alert"] }) {
  if (!alert) return null;
  const high = alert.level === "high";
  const Icon = high ? TriangleAlert : Info;
  return (
    <span
      title={alert.label}
      aria-label={alert.label}
      data-testid="size-alert"
      data-level={alert.level}
      className="inline-flex shrink-0"
    >
      <Icon className={cn("size-4", high ? "text-amber-500" : "text-sky-500")} aria-hidden />
    </span>
  );
}

interface ExplorerRowProps {
  row: FilesExplorerRow;
  projectPath: string;
  color: string;
}

const sameRow = (a: ExplorerRowProps, b: ExplorerRowProps) =>
  a.projectPath === b.projectPath &&
  a.color === b.color &&
  a.row.path === b.row.path &&
  a.row.language === b.row.language &&
  a.row.total === b.row.total &&
  a.row.code === b.row.code &&
  a.row.comment === b.row.comment &&
  a.row.blank === b.row.blank &&
  a.row.alert === b.row.alert;

/** One file; a row that stays in the list from one search to the next is not drawn again. */
const ExplorerRow = memo(function ExplorerRow({ row, projectPath, color }: ExplorerRowProps) {
  return (
    <TableRow data-testid="explorer-row" data-language={row.language}>
      <TableCell className="max-w-0 w-full">
        <span className="flex min-w-0 items-center gap-2">
          <AlertMark alert={row.alert} />
          <span className="truncate font-mono text-xs" title={row.path} data-testid="explorer-path">
            {displayedPath(row.path, projectPath)}
          </span>
        </span>
      </TableCell>
      <TableCell>
        <span className="flex items-center gap-2 whitespace-nowrap">
          <LanguageDot color={color} />
          {row.language}
        </span>
      </TableCell>
      <TableCell className="text-right tabular-nums">{formatGrouped(row.total)}</TableCell>
      <TableCell className={cn(FROM_SMALL, "text-right tabular-nums")}>{formatGrouped(row.code)}</TableCell>
      <TableCell className={cn(FROM_MEDIUM, "text-right tabular-nums")}>{formatGrouped(row.comment)}</TableCell>
      <TableCell className={cn(FROM_LARGE, "text-right tabular-nums")}>{formatGrouped(row.blank)}</TableCell>
    </TableRow>
  );
}, sameRow);

/**
 * The largest files of the scan, filtered by language and by a path search. The
 * search runs on a deferred copy of the text, so typing stays fluid on big scans.
 */
export function FilesExplorer({ scan, lookups, projectPath }: FilesExplorerProps) {
  const [language, setLanguage] = useState("");
  const [search, setSearch] = useState("");
  const deferredSearch = useDeferredValue(search);
  const choices = useMemo(() => languageChoices(scan), [scan]);
  const rows = useMemo(
    () => filesExplorerRows(scan, lookups, { language, search: deferredSearch }),
    [scan, lookups, language, deferredSearch],
  );
  const settled = deferredSearch === search;
  // A long list scrolls inside a box whose height does not follow the filter: the view
  // around it keeps its layout and scroll position while typing, so a keystroke
  // repaints the box's rows in view, not the whole page (painting is done in software).
  const boxed = useMemo(() => filesExplorerRows(scan, lookups, NO_FILTER).length > ROWS_IN_VIEW, [scan, lookups]);
  // Typing re-renders the explorer with the previous rows first: they are not rebuilt.
  const rowElements = useMemo(
    () =>
      rows.map((row) => (
        <ExplorerRow key={row.path} row={row} projectPath={projectPath} color={languageColor(lookups, row.language)} />
      )),
    [rows, projectPath, lookups],
  );

  return (
    <Card data-testid="files-explorer">
      <CardHeader className="gap-3 space-y-0">
        <CardTitle>Files Explorer</CardTitle>
        <div className="flex flex-col gap-2 sm:flex-row">
          <select
            value={language}
            onChange={(event) => setLanguage(event.target.value)}
            aria-label="Language"
            data-testid="explorer-language"
            className="h-9 rounded-md border border-input bg-background px-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
          >
            <option value="">{ALL_LANGUAGES}</option>
            {choices.map((name) => (
              <option key={name} value={name}>
                {name}
              </option>
            ))}
          </select>
          <label className="relative flex min-w-0 flex-1 items-center">
            <Search className="pointer-events-none absolute left-2.5 size-4 text-muted-foreground" aria-hidden />
            <input
              type="search"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              // Builds the path search once, before the first keystroke needs it.
              onFocus={() => preparePathSearch(scan)}
              placeholder="Search path..."
              aria-label="Search path"
              data-testid="explorer-search"
              className="h-9 w-full rounded-md border border-input bg-background pl-8 pr-2 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
            />
          </label>
        </div>
        <p className="truncate text-xs text-muted-foreground" title={projectPath} data-testid="project-root">
          Project root: <span className="font-mono">{projectPath}</span>
        </p>
      </CardHeader>
      <CardContent>
        <Table boxClassName={cn(boxed && "h-[30rem] overflow-y-auto")}>
          <TableHeader
            className={cn(
              boxed &&
                "[&_th]:sticky [&_th]:top-0 [&_th]:z-10 [&_th]:bg-card [&_th]:shadow-[inset_0_-1px_0_hsl(var(--border))]",
            )}
          >
            <TableRow>
              <TableHead>Path</TableHead>
              <TableHead>Language</TableHead>
              <TableHead className="text-right">Total</TableHead>
              <TableHead className={cn(FROM_SMALL, "text-right")}>True code</TableHead>
              <TableHead className={cn(FROM_MEDIUM, "text-right")}>Comments</TableHead>
              <TableHead className={cn(FROM_LARGE, "text-right")}>Blank</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody
            data-testid="explorer-rows"
            data-count={rows.length}
            data-settled={settled ? "true" : "false"}
            className={cn(!settled && "opacity-70")}
          >
            {rowElements}
            {rows.length === 0 && (
              <TableRow>
                <TableCell colSpan={6} className="py-6 text-center text-muted-foreground">
                  No matching files
                </TableCell>
              </TableRow>
            )}
          </TableBody>
        </Table>
      </CardContent>
    </Card>
  );
}
