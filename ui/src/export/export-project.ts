// The export operation: builds the model, asks where to save, writes the file.
import { progressStore, trackedCall } from "@/core/progress";
import { chooseSaveTarget, writeTextTo, type SaveTarget } from "@/core/shell";
import { collectChunks, type Pause } from "./chunked-text";
import { exportBaseName, exportFormat, type ExportFormat } from "./formats";
import { defaultSources, loadExportModel, type ExportSources, type ExportSubject } from "./load-model";
import type { ExportModel } from "./model";
import { FORMAT_WRITERS, type FormatWriters } from "./writers";

/** Timeline marks of an export's phases, visible in the web view's timeline and read by the page benchmark. */
export const EXPORT_MEASURES = {
  model: "tallyra:export-model",
  text: "tallyra:export-text",
  write: "tallyra:export-write",
} as const;

/** The progress label of a text export's making (see `useProgress`): characters written so far. */
export const TEXT_EXPORT_PROGRESS = "export-text";

export interface ExportDeps {
  sources: ExportSources;
  writers: FormatWriters;
  chooseTarget: (format: ExportFormat, baseName: string) => Promise<SaveTarget | null>;
  /** Writes the text, given as its chunks in order. */
  writeText: (target: SaveTarget, chunks: readonly string[], mime: string) => Promise<unknown>;
  pause?: Pause;
}

/** The save dialog of a format: the default name and the format's one filter. */
export const chooseFormatTarget = (format: ExportFormat, baseName: string): Promise<SaveTarget | null> =>
  chooseSaveTarget(
    {
      defaultPath: `${baseName}.${format.extension}`,
      filters: [{ name: format.filterName, extensions: [format.extension] }],
    },
    `${baseName}.${format.extension}`,
  );

export const defaultExportDeps: ExportDeps = {
  sources: defaultSources,
  writers: FORMAT_WRITERS,
  chooseTarget: chooseFormatTarget,
  writeText: writeTextTo,
};

async function measured<T>(name: string, work: () => Promise<T>, detail?: () => unknown): Promise<T> {
  const start = performance.now();
  const result = await work();
  performance.measure(name, { start, detail: detail?.() });
  return result;
}

/**
 * Exports the subject in the format with this id. True when a file was written;
 * false when the user cancelled or no such format is available. A failure to
 * build or write the file rejects.
 */
export async function exportProject(
  formatId: string,
  subject: ExportSubject,
  deps: ExportDeps = defaultExportDeps,
): Promise<boolean> {
  const format = exportFormat(formatId);
  const writer = format && deps.writers[format.id];
  if (!format || !writer) return false;
  const baseName = exportBaseName(subject.projectName);
  const loading = measured(EXPORT_MEASURES.model, () => loadExportModel(subject, deps.sources));
  if (writer.kind === "flow") return writer.run(await loading, baseName);

  // The git data load while the user picks the file.
  loading.catch(() => {});
  const target = await deps.chooseTarget(format, baseName);
  if (!target) return false;
  const model: ExportModel = await loading;
  // Made in slices between which the page draws, its progress on the shared bar.
  const chunks = await measured(
    EXPORT_MEASURES.text,
    () =>
      trackedCall(TEXT_EXPORT_PROGRESS, (call) =>
        collectChunks(writer.write(model), {
          pause: deps.pause,
          onProgress: (done) => progressStore.receive({ call, phase: "characters", done, total: null }),
        }),
      ),
    () => ({ format: format.id }),
  );
  const length = chunks.reduce((sum, chunk) => sum + chunk.length, 0);
  await measured(
    EXPORT_MEASURES.write,
    () => deps.writeText(target, chunks, writer.mime),
    () => ({ format: format.id, length }),
  );
  return true;
}
