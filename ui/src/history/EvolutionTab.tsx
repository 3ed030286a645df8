/** The "evolution" tab of the analysis view; reads the current project from the main context. */
export function EvolutionTab() {
  return <div data-testid="evolution-tab" />;
}
