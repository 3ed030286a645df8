import { Card, CardContent, CardHeader, CardTitle } from "@/components/ui/card";
import { cn } from "@/components/ui/cn";
import { Table, TableBody, TableCell, TableHead, TableHeader, TableRow } from "@/components/ui/table";
import { formatGrouped } from "@/core/format";
import { languageColor, type LanguageLookups } from "@/core/languages";
import type { LanguageBreakdownDatum } from "@/core/figures/overview-figures";
import { LanguageDot } from "./LanguageDot";
import { FROM_LARGE, FROM_MEDIUM, FROM_SMALL } from "./responsive-columns";


/** Every language with its files and line counts, largest first. */
export function LanguagesBreakdown({ data, lookups }: { data: LanguageBreakdownDatum[]; lookups: LanguageLookups }) {
  return (
    <Card data-testid="languages-breakdown">
      <CardHeader className="flex-row items-center justify-between space-y-0">
        <CardTitle>Languages Breakdown</CardTitle>
        <span className="text-sm text-muted-foreground" data-testid="languages-count">
          {formatGrouped(data.length)} languages
        </span>
      </CardHeader>
      <CardContent>
        <Table>
          <TableHeader>
            <TableRow>
              <TableHead>Language</TableHead>
              <TableHead className="text-right">Files</TableHead>
              <TableHead className="text-right">Total</TableHead>
              <TableHead className={cn(FROM_SMALL, "text-right")}>True code</TableHead>
              <TableHead className={cn(FROM_MEDIUM, "text-right")}>Comments</TableHead>
              <TableHead className={cn(FROM_LARGE, "text-right")}>Blank</TableHead>
            </TableRow>
          </TableHeader>
          <TableBody>
            {data.map(({ name, stats }) => (
              <TableRow key={name} data-testid="language-row">
                <TableCell>
                  <span className="flex items-center gap-2 font-medium">
                    <LanguageDot color={languageColor(lookups, name)} />
                    {name}
                  </span>
                </TableCell>
                <TableCell className="text-right tabular-nums">{formatGrouped(stats.files)}</TableCell>
                <TableCell className="text-right tabular-nums">{formatGrouped(stats.total)}</TableCell>
                <TableCell className={cn(FROM_SMALL, "text-right tabular-nums")}>{formatGrouped(stats.code)}</TableCell>
                <TableCell className={cn(FROM_MEDIUM, "text-right tabular-nums")}>{formatGrouped(stats.comment)}</TableCell>
                <TableCell className={cn(FROM_LARGE, "text-right tabular-nums")}>{formatGrouped(stats.blank)}</TableCell>
              </TableRow>
            ))}
          </TableBody>
        </Table>
      </CardContent>
    </Card>
  );
}
