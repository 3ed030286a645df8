// The languages breakdown: every language with its files and line counts.
import type { LanguageBreakdownDatum } from "@/core/figures/overview-figures";
import { count, text, type Column } from "./columns";

export type LanguageColumnId = "language" | "files" | "total" | "code" | "comments" | "blank";

export const LANGUAGE_COLUMNS: readonly Column<LanguageBreakdownDatum, LanguageColumnId>[] = [
  { id: "language", header: "Language", align: "left", cell: (d) => text(d.name) },
  { id: "files", header: "Files", align: "right", cell: (d) => count(d.stats.files) },
  { id: "total", header: "Total", align: "right", cell: (d) => count(d.stats.total) },
  { id: "code", header: "Code", headers: { view: "True code" }, align: "right", cell: (d) => count(d.stats.code) },
  { id: "comments", header: "Comments", align: "right", cell: (d) => count(d.stats.comment) },
  { id: "blank", header: "Blank", align: "right", cell: (d) => count(d.stats.blank) },
];
