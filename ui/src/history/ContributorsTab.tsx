/** The "contributors" tab of the analysis view; reads the current project from the main context. */
export function ContributorsTab() {
  return <div data-testid="contributors-tab" />;
}
