import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { formatGrouped, formatPercent } from "@/core/format";
import { useMainContext } from "@/core/main-context";

/** The "analysis" view of the current project; its tabs land here later. */
export function AnalysisView() {
  const { scanResult, projectName, projectPath, hasGit } = useMainContext();
  if (!scanResult) return null;
  const languages = Object.entries(scanResult.languages).sort((a, b) => b[1].total - a[1].total);
  return (
    <Card data-testid="analysis-view" data-has-git={hasGit ? "true" : "false"}>
      <CardHeader>
        <CardTitle data-testid="analysis-project-name">{projectName}</CardTitle>
        <CardDescription className="break-all">{projectPath}</CardDescription>
      </CardHeader>
      <CardContent className="flex flex-col gap-4 text-sm">
        <div className="flex flex-wrap gap-6">
          <span data-testid="analysis-total-files">{formatGrouped(scanResult.total_files)} files</span>
          <span data-testid="analysis-total-lines">{formatGrouped(scanResult.total_lines)} lines</span>
          <span>{formatGrouped(scanResult.total_code)} code</span>
        </div>
        <ul className="flex flex-col gap-1">
          {languages.map(([name, totals]) => (
            <li key={name} className="flex justify-between border-b py-1">
              <span>{name}</span>
              <span className="text-muted-foreground">
                {formatGrouped(totals.total)} · {formatPercent(totals.percentage)}
              </span>
            </li>
          ))}
        </ul>
      </CardContent>
    </Card>
  );
}
