import { Save } from "lucide-react";
import { useMemo, useState } from "react";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { ErrorNote } from "@/components/ui/error-note";
import { saveScanSettings, useScanSettings } from "@/core/queries/scan-settings-query";
import { useQueryCache } from "@/core/query-cache-context";
import type { ScanSettings } from "@/core/types";
import { expressionsText, isSettingsChanged, parseExpressions } from "./settings-editor";

export interface SettingsViewProps {
  /** Leaves the view (to the home view). */
  onBack: () => void;
}

const PLACEHOLDER = ["node_modules", ".git", "*.lock", "!src/generated"].join("\n");

/** Edits the scanner's exclusion expressions and symbolic-link policy. */
export function SettingsView({ onBack }: SettingsViewProps) {
  const loaded = useScanSettings();
  if (!loaded) {
    return (
      <p className="py-10 text-center text-sm text-muted-foreground" data-testid="settings-loading">
        Loading scan settings...
      </p>
    );
  }
  return <SettingsEditor loaded={loaded} onBack={onBack} />;
}

/** The editor, starting from the settings read when the view opened. */
function SettingsEditor({ loaded, onBack }: { loaded: ScanSettings; onBack: () => void }) {
  const [text, setText] = useState(() => expressionsText(loaded.excluded_expressions));
  const [followSymlinks, setFollowSymlinks] = useState(loaded.follow_symlinks);
  const [saving, setSaving] = useState(false);
  const [saveError, setSaveError] = useState<string>();
  const cache = useQueryCache();

  const expressions = useMemo(() => parseExpressions(text), [text]);
  const changed = isSettingsChanged(loaded, text, followSymlinks);

  const save = async () => {
    if (!changed || saving) return;
    setSaving(true);
    const saved = await saveScanSettings({ excluded_expressions: expressions, follow_symlinks: followSymlinks }, cache);
    setSaving(false);
    if (!saved.ok) {
      setSaveError(`Failed to save scan settings: ${saved.error}`);
      window.alert(`Failed to save scan settings: ${saved.error}`);
      return;
    }
    onBack();
  };

  return (
    <div className="mx-auto flex w-full max-w-[64rem] flex-col gap-6" data-testid="settings-view">
      <div className="flex flex-col gap-4 rounded-lg border bg-card p-6 shadow-sm sm:flex-row sm:items-center sm:justify-between">
        <div>
          <h1 className="text-2xl font-semibold tracking-tight">Scan Settings</h1>
          <p className="mt-1 text-sm text-muted-foreground">
            Configure how the Scanner explores files and ignores paths.
          </p>
        </div>
        <Button data-testid="settings-save" disabled={!changed || saving} onClick={() => void save()}>
          <Save aria-hidden />
          {saving ? "Saving..." : "Save Settings"}
        </Button>
      </div>
      <ErrorNote message={saveError} testId="settings-save-error" />

      <Card>
        <CardHeader>
          <CardTitle>Excluded Expressions</CardTitle>
          <CardDescription>
            One expression per line. Supports the same expressions as a{" "}
            <code className="rounded bg-muted px-1 py-0.5 font-mono text-xs">.gitignore</code> file.
          </CardDescription>
        </CardHeader>
        <CardContent className="flex flex-col gap-2">
          <textarea
            data-testid="settings-expressions"
            aria-label="Excluded Expressions"
            rows={12}
            spellCheck={false}
            placeholder={PLACEHOLDER}
            value={text}
            onChange={(e) => setText(e.target.value)}
            className="w-full resize-y rounded-md border border-input bg-background px-3 py-2 font-mono text-sm outline-none focus:ring-2 focus:ring-ring"
          />
          <p className="text-xs text-muted-foreground" data-testid="settings-expression-count">
            {expressions.length} expression(s)
          </p>
          <p className="text-xs text-muted-foreground">
            Examples: <code className="font-mono">dist</code>, <code className="font-mono">*.lock</code>,{" "}
            <code className="font-mono">!src/generated</code>
          </p>
        </CardContent>
      </Card>

      <Card>
        <CardHeader>
          <CardTitle>Symlinks</CardTitle>
          <CardDescription>Enable this only if your repository structure requires following links.</CardDescription>
        </CardHeader>
        <CardContent>
          <label className="flex w-fit cursor-pointer items-center gap-2 text-sm font-medium">
            <input
              type="checkbox"
              data-testid="settings-follow-symlinks"
              className="size-4 accent-[hsl(var(--primary))]"
              checked={followSymlinks}
              onChange={(e) => setFollowSymlinks(e.target.checked)}
            />
            Follow Symlinks
          </label>
        </CardContent>
      </Card>
    </div>
  );
}
