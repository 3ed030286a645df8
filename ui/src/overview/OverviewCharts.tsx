import { useMemo } from "react";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { Chart } from "@/components/ui/chart";
import { languageColor, type LanguageLookups } from "@/core/languages";
import { codeDistributionOption } from "./charts/code-distribution-option";
import { codeLanguagesOption } from "./charts/code-languages-option";
import type { CodeDistributionDatum, CodeLanguageDatum } from "@/core/figures/overview-figures";

const CHART_HEIGHT = "h-[320px]";

interface OverviewChartsProps {
  codeLanguageData: CodeLanguageDatum[];
  codeDistributionData: CodeDistributionDatum[];
  lookups: LanguageLookups;
}

/** The ring of the code languages and the bars of the code-line distribution, side by side from the medium width. */
export function OverviewCharts({ codeLanguageData, codeDistributionData, lookups }: OverviewChartsProps) {
  // A fresh scan with the same figures keeps the charts as they are drawn: the
  // options change only when the text of their data does.
  const slicesText = JSON.stringify(
    codeLanguageData.map(({ name, value }) => ({ name, value, color: languageColor(lookups, name) })),
  );
  const distributionText = JSON.stringify(codeDistributionData);
  const languagesOption = useMemo(() => codeLanguagesOption(JSON.parse(slicesText)), [slicesText]);
  const distributionOption = useMemo(() => codeDistributionOption(JSON.parse(distributionText)), [distributionText]);
  return (
    <div className="grid grid-cols-1 gap-4 md:grid-cols-2">
      <Card data-testid="code-languages-card">
        <CardHeader>
          <CardTitle>Code Languages Distribution</CardTitle>
          <CardDescription>Top 7 langages code par volume</CardDescription>
        </CardHeader>
        <CardContent>
          {codeLanguageData.length === 0 ? (
            <div
              className={`flex ${CHART_HEIGHT} items-center justify-center text-sm text-muted-foreground`}
              data-testid="no-code-languages"
            >
              No code languages detected
            </div>
          ) : (
            <Chart option={languagesOption} className={CHART_HEIGHT} data-testid="code-languages-chart" />
          )}
        </CardContent>
      </Card>
      <Card data-testid="code-distribution-card">
        <CardHeader>
          <CardTitle>Code Line Distribution</CardTitle>
          <CardDescription>Valeurs et pourcentages affiches sous chaque barre</CardDescription>
        </CardHeader>
        <CardContent>
          <Chart option={distributionOption} className={CHART_HEIGHT} data-testid="code-distribution-chart" />
        </CardContent>
      </Card>
    </div>
  );
}
