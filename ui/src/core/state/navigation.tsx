// Which of the page's views is shown.
import { createContext, useMemo, useState, type ReactNode } from "react";
import { useRequiredContext } from "./required-context";

export type View = "dashboard" | "settings" | "analysis";

export interface Navigation {
  currentView: View;
  changeView: (view: View) => void;
}

const NavigationContext = createContext<Navigation | undefined>(undefined);

export function NavigationProvider({ children }: { children?: ReactNode }) {
  const [currentView, changeView] = useState<View>("dashboard");
  const value = useMemo(() => ({ currentView, changeView }), [currentView]);
  return <NavigationContext.Provider value={value}>{children}</NavigationContext.Provider>;
}

export function useNavigation(): Navigation {
  return useRequiredContext(NavigationContext, "useNavigation", "NavigationProvider");
}
