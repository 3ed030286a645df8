// Size alerts of the files explorer: files too long for their kind, or code files so
// short that they may be stubs.
import type { Category } from "@/core/languages";

export type AlertLevel = "high" | "low";

export interface SizeAlert {
  level: AlertLevel;
  label: string;
}

const RULES: { category: Category; test: (total: number) => boolean; alert: SizeAlert }[] = [
  { category: "code", test: (total) => total > 500, alert: { level: "high", label: "Code file > 500 lines" } },
  { category: "config", test: (total) => total > 1000, alert: { level: "high", label: "Config file > 1000 lines" } },
  { category: "doc", test: (total) => total > 1500, alert: { level: "high", label: "Doc file > 1500 lines" } },
  { category: "code", test: (total) => total < 20, alert: { level: "low", label: "Code file < 20 lines" } },
];

/** The alert of a file of the given category and total lines (the first rule that matches), or null. */
export function sizeAlert(category: Category, total: number): SizeAlert | null {
  for (const rule of RULES) if (rule.category === category && rule.test(total)) return rule.alert;
  return null;
}
