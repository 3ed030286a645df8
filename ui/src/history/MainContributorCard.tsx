import { Crown, Mail } from "lucide-react";
import type { ReactNode } from "react";
import { Card } from "@/components/ui/card";
import { formatPercent, formatWholeNonNegative } from "@/core/format";
import type { Contributor } from "@/core/figures/contributors-model";

function Figure({ id, title, value, detail }: { id: string; title: string; value: ReactNode; detail: ReactNode }) {
  return (
    <div className="flex flex-col gap-1 rounded-md border bg-slate-50 p-3" data-testid={`main-contributor-${id}`}>
      <span className="text-xs font-medium uppercase tracking-wide text-muted-foreground">{title}</span>
      <span className="text-lg font-semibold tabular-nums" data-testid={`main-contributor-${id}-value`}>
        {value}
      </span>
      <span className="text-xs text-muted-foreground" data-testid={`main-contributor-${id}-detail`}>
        {detail}
      </span>
    </div>
  );
}

/** The card of the contributor with the most lines. */
export function MainContributorCard({ contributor }: { contributor: Contributor }) {
  return (
    <Card className="flex flex-col gap-4 p-5" data-testid="main-contributor">
      <span className="inline-flex w-fit items-center gap-1.5 rounded-full bg-amber-100 px-2.5 py-0.5 text-xs font-semibold text-amber-800">
        <Crown aria-hidden className="size-3.5" />
        Main Contributor
      </span>
      <div className="flex flex-col gap-1">
        <h3 className="text-xl font-semibold" data-testid="main-contributor-pseudo">
          {contributor.pseudo}
        </h3>
        <span className="text-sm text-slate-600" data-testid="main-contributor-name">
          {contributor.name}
        </span>
        <span
          className="inline-flex items-center gap-1.5 text-sm text-muted-foreground"
          data-testid="main-contributor-email"
        >
          <Mail aria-hidden className="size-4" />
          {contributor.email || "No public email"}
        </span>
      </div>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <Figure
          id="commits"
          title="Commits"
          value={formatWholeNonNegative(contributor.commits)}
          detail={`${formatPercent(contributor.commit_percentage)} of project`}
        />
        <Figure
          id="lines"
          title="Lines attributed"
          value={formatWholeNonNegative(contributor.lines)}
          detail={`${formatPercent(contributor.line_percentage)} of project`}
        />
        <Figure
          id="timeline"
          title="Profile timeline"
          value={`${contributor.first_commit_date} -> ${contributor.last_commit_date}`}
          detail="Git author identity"
        />
      </div>
    </Card>
  );
}
