import { File } from "lucide-react";
import { memo } from "react";
import { Card } from "@/components/ui/card";
import { useCurrentProject } from "@/core/state/current-project";
import { useLanguageLookups } from "@/core/queries/language-catalog-query";
import type { LanguageLookups } from "@/core/languages";
import { EMPTY_LOOKUPS, overviewFigures, type OverviewFigures } from "@/core/figures/overview-figures";
import { FilesExplorer } from "./FilesExplorer";
import { GlobalStatistics } from "./GlobalStatistics";
import { LanguagesBreakdown } from "./LanguagesBreakdown";
import { MetricCards } from "./MetricCards";
import { OverviewCharts } from "./OverviewCharts";

function NoScanData() {
  return (
    <Card className="flex flex-col items-center gap-2 px-6 py-16 text-center" data-testid="overview-no-data">
      <File className="size-10 text-muted-foreground" aria-hidden />
      <p className="text-lg font-semibold">No scan data available</p>
      <p className="text-sm text-muted-foreground">Scan your project to see insights</p>
    </Card>
  );
}

interface FigureSectionsProps {
  figures: OverviewFigures;
  lookups: LanguageLookups;
}

/**
 * Everything above the files explorer. The figures are one object per scan and
 * catalog, so the cards, charts and tables render again only when those change,
 * never for a keystroke in the explorer or another render of the tab.
 */
const FigureSections = memo(function FigureSections({ figures, lookups }: FigureSectionsProps) {
  return (
    <>
      <MetricCards topMetrics={figures.topMetrics} />
      <OverviewCharts
        codeLanguageData={figures.codeLanguageData}
        codeDistributionData={figures.codeDistributionData}
        lookups={lookups}
      />
      <GlobalStatistics rows={figures.summaryRows} />
      <LanguagesBreakdown data={figures.languageBreakdownData} lookups={lookups} />
    </>
  );
});

/**
 * The figures of the current scan. Until the catalog arrives every language counts
 * as documentation; the figures are recomputed once it is there.
 */
export function OverviewTab() {
  const { scanResult, projectPath } = useCurrentProject();
  const catalog = useLanguageLookups();
  if (!scanResult) return <NoScanData />;
  const lookups = catalog ?? EMPTY_LOOKUPS;
  const figures = overviewFigures(scanResult, lookups);
  return (
    <div className="flex flex-col gap-6" data-testid="overview-tab" data-catalog={catalog ? "loaded" : "pending"}>
      <FigureSections figures={figures} lookups={lookups} />
      {/* A new project starts with no filter; a fresh scan of the same one keeps it. */}
      <FilesExplorer key={projectPath} scan={scanResult} lookups={lookups} projectPath={projectPath} />
    </div>
  );
}
