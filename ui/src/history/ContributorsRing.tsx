import { useMemo } from "react";
import type { ContributorSlice } from "@/core/figures/contributors-model";
import { contributorRing, contributorsRingOption } from "./contributors-ring-option";
import { Chart } from "@/components/ui/chart";
import { EmptyChart } from "./StateMessage";

/** The ring of lines per contributor, 280 px high (340 px from the small width). */
export function ContributorsRing({ slices }: { slices: readonly ContributorSlice[] }) {
  const ring = useMemo(() => contributorRing(slices), [slices]);
  const option = useMemo(() => contributorsRingOption(ring), [ring]);
  // Contributors without a positive line count have no share to draw.
  if (ring.entries.length === 0) {
    return (
      <EmptyChart height={280} testId="contributors-ring-empty">
        No line attribution data
      </EmptyChart>
    );
  }
  return (
    <Chart
      option={option}
      className="h-[280px] sm:h-[340px]"
      data-testid="contributors-ring"
      data-slices={ring.entries.length}
    />
  );
}
