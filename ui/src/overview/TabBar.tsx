import { LayoutDashboard, TrendingUp, Users, type LucideIcon } from "lucide-react";
import { cn } from "@/components/ui/cn";
import { TABS, type TabAvailability, type TabId } from "./analysis-tabs";

const ICONS: Record<TabId, LucideIcon> = { overview: LayoutDashboard, evolution: TrendingUp, contributors: Users };

interface TabBarProps {
  active: TabId;
  availability: TabAvailability;
  onSelect: (tab: TabId) => void;
}

/**
 * One button per tab. A disabled tab stays hoverable (its hover text gives the
 * reason) but ignores clicks. The bar's base line is an inset shadow under the
 * buttons' underlines: buttons pulled one pixel down over a border made the bar
 * one pixel shorter than its content, and gave it a vertical scroll bar.
 */
export function TabBar({ active, availability, onSelect }: TabBarProps) {
  return (
    <div
      role="tablist"
      className="flex gap-1 overflow-x-auto shadow-[inset_0_-1px_0_var(--color-border)]"
      data-testid="analysis-tabs"
    >
      {TABS.map(({ id, label, description }) => {
        const Icon = ICONS[id];
        const reason = availability[id];
        const selected = id === active;
        return (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={selected}
            aria-disabled={reason !== null}
            title={reason ?? description}
            data-testid={`tab-${id}`}
            data-disabled={reason !== null ? "true" : "false"}
            onClick={() => reason === null && onSelect(id)}
            className={cn(
              "flex items-center gap-2 whitespace-nowrap border-b-2 px-4 py-2.5 text-sm font-medium transition-colors",
              selected ? "border-blue-600 text-blue-600" : "border-transparent text-muted-foreground",
              reason !== null
                ? "cursor-not-allowed text-slate-400 opacity-60"
                : cn("cursor-pointer", !selected && "hover:text-foreground"),
            )}
          >
            <Icon className="size-4" aria-hidden />
            {label}
          </button>
        );
      })}
    </div>
  );
}
