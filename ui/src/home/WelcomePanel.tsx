// What the home view shows before any project is saved: start an auto scan, pick a
// folder, or drop one.
import { FolderOpen, Sparkles } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { ProgressBar } from "@/components/ui/progress-bar";
import type { ProgressEvent } from "@/core/progress";
import { AutoScanButton } from "./AutoScanButton";
import { DropZone } from "./DropZone";

export interface WelcomePanelProps {
  isAutoScanning: boolean;
  /** How far the running auto scan has come. */
  autoScanProgress?: ProgressEvent;
  onAutoScan: () => void;
  onSelectProject: () => void;
  onDropPath: (path: string) => void;
  /** The home view's message about the last dropped folder. */
  dropError?: string;
}

export function WelcomePanel({
  isAutoScanning,
  autoScanProgress,
  onAutoScan,
  onSelectProject,
  onDropPath,
  dropError,
}: WelcomePanelProps) {
  return (
    <div className="mx-auto w-full max-w-[72rem] space-y-6" data-testid="welcome-panel">
      <section className="relative overflow-hidden rounded-2xl border bg-gradient-to-br from-blue-50 via-white to-sky-50 p-8 shadow-sm sm:p-10">
        <div
          className="pointer-events-none absolute inset-0 bg-[radial-gradient(circle_at_90%_0%,rgba(147,197,253,0.45),transparent_45%)]"
          aria-hidden
        />
        <div className="relative max-w-3xl space-y-5">
          <span className="inline-flex items-center gap-2 rounded-full border border-blue-200 bg-white/80 px-3 py-1 text-xs font-semibold uppercase tracking-wide text-blue-700">
            <Sparkles className="size-3.5" aria-hidden />
            Dream Bigger, Ship Cleaner
          </span>
          <h1 className="text-5xl font-bold tracking-tight text-slate-900">Tallyra</h1>
          <p className="text-base leading-relaxed text-slate-600">
            Build your personal command center for code analytics. Start by importing your repositories, then let
            Tallyra reveal the story hidden in your projects.
          </p>
          <AutoScanButton
            size="lg"
            label="Auto Scan Repositories"
            running={isAutoScanning}
            onAutoScan={onAutoScan}
            data-testid="welcome-auto-scan"
          />
          <ProgressBar event={autoScanProgress} className="mx-0" testId="auto-scan-progress" />
        </div>
      </section>

      <Card>
        <CardHeader className="gap-4 sm:flex-row sm:items-center sm:justify-between sm:space-y-0">
          <div className="space-y-1.5">
            <CardTitle>Scan New Project</CardTitle>
            <CardDescription>Choose a folder manually or drop it directly below.</CardDescription>
          </div>
          <Button variant="outline" onClick={onSelectProject} data-testid="welcome-select-project">
            <FolderOpen aria-hidden />
            Select Project
          </Button>
        </CardHeader>
        <CardContent className="space-y-3">
          <DropZone onDropPath={onDropPath} />
          {dropError && (
            <p data-testid="home-drop-error" className="text-sm font-medium text-red-600">
              {dropError}
            </p>
          )}
        </CardContent>
      </Card>
    </div>
  );
}
