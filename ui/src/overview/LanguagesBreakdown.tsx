import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { ColumnTable } from "@/components/ui/column-table";
import type { LanguageBreakdownDatum } from "@/core/figures/overview-figures";
import { formatGrouped } from "@/core/format";
import { languageColor, type LanguageLookups } from "@/core/languages";
import { LANGUAGE_COLUMNS } from "@/core/tables/language-columns";
import { LanguageDot } from "./LanguageDot";
import { FROM_LARGE, FROM_MEDIUM, FROM_SMALL } from "./responsive-columns";

const COLUMN_CLASS = { code: FROM_SMALL, comments: FROM_MEDIUM, blank: FROM_LARGE };

/** Every language with its files and line counts, largest first. */
export function LanguagesBreakdown({ data, lookups }: { data: LanguageBreakdownDatum[]; lookups: LanguageLookups }) {
  const languageName = ({ name }: LanguageBreakdownDatum) => (
    <span className="flex items-center gap-2 font-medium">
      <LanguageDot color={languageColor(lookups, name)} />
      {name}
    </span>
  );
  return (
    <Card data-testid="languages-breakdown">
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <CardTitle>Languages Breakdown</CardTitle>
        <span className="text-sm text-muted-foreground" data-testid="languages-count">
          {formatGrouped(data.length)} languages
        </span>
      </CardHeader>
      <CardContent>
        <ColumnTable
          columns={LANGUAGE_COLUMNS}
          rows={data}
          rowKey={(d) => d.name}
          rowTestId={() => "language-row"}
          columnClass={COLUMN_CLASS}
          renderCell={{ language: languageName }}
        />
      </CardContent>
    </Card>
  );
}
