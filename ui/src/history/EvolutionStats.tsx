import type { ReactNode } from "react";
import { formatGrouped } from "@/core/format";
import type { AllTimeStats, GeneralStats } from "@/core/figures/activity-stats";
import { StatCard } from "./StatCard";

function StatSection({ title, testId, children }: { title: string; testId: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-3" data-testid={testId}>
      <h3 className="text-base font-semibold">{title}</h3>
      <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-4">{children}</div>
    </section>
  );
}

/** The "General Stats" and "All-Time Stats" cards. */
export function EvolutionStats({ general, allTime }: { general: GeneralStats; allTime: AllTimeStats }) {
  return (
    <>
      <StatSection title="General Stats" testId="general-stats">
        <StatCard id="snapshots" title="Snapshots" value={formatGrouped(general.snapshots)} />
        <StatCard
          id="activity"
          title="Activity"
          value={`${formatGrouped(general.activeWeeks)} weeks`}
          detail={`${formatGrouped(general.activeDays)} days`}
        />
        <StatCard
          id="age"
          title="Age"
          value={formatGrouped(general.ageDays)}
          caption="days between first and latest commit"
        />
        <StatCard
          id="cumulated"
          title="Cumulated Additions / Deletions"
          value={
            <>
              <span className="text-emerald-600" data-testid="stat-cumulated-additions">
                +{formatGrouped(general.cumulatedAdditions)}
              </span>
              <span className="text-muted-foreground">/</span>
              <span className="text-red-600" data-testid="stat-cumulated-deletions">
                -{formatGrouped(general.cumulatedDeletions)}
              </span>
            </>
          }
        />
      </StatSection>
      <StatSection title="All-Time Stats" testId="all-time-stats">
        <StatCard id="peak-loc" title="Peak LOC" value={formatGrouped(allTime.peakLoc)} />
        <StatCard
          id="biggest-bump"
          title="Biggest Bump"
          value={`+${formatGrouped(allTime.biggestBump)}`}
          valueClassName="text-emerald-600"
        />
        <StatCard
          id="longest-streak"
          title="Longest Streak"
          value={formatGrouped(allTime.longestStreakDays)}
          valueClassName="text-blue-600"
          caption="consecutive active days"
        />
        <StatCard
          id="longest-inactivity"
          title="Longest Inactivity Period"
          value={formatGrouped(allTime.longestInactivityDays)}
          valueClassName="text-amber-600"
          caption="days without commits"
        />
      </StatSection>
    </>
  );
}
