// The shell's built-in operations the page uses: the folder chooser, saving a file,
// and the window's file-drop events. In browser mode the folder chooser becomes a
// path field in the page and saving becomes a browser download.
import { currentTransport, invokeShell } from "./bridge";

export interface FileFilter {
  name: string;
  extensions: string[];
}

export interface SaveOptions {
  title?: string;
  defaultPath?: string;
  filters?: FileFilter[];
}

/** Asks for a folder path inside the page; resolves with null when cancelled. */
export type FolderPathPrompt = (title: string) => Promise<string | null>;

const defaultFolderPrompt: FolderPathPrompt = async (title) =>
  typeof window === "undefined" ? null : window.prompt(title);

let folderPrompt: FolderPathPrompt = defaultFolderPrompt;

/** Installs the page's own folder-path field used when no native chooser exists. */
export function setFolderPathPrompt(prompt: FolderPathPrompt | undefined): void {
  folderPrompt = prompt ?? defaultFolderPrompt;
}

/** Whether choosing a folder happens in the page rather than in a native dialog. */
export function folderChooserIsInPage(): boolean {
  return currentTransport().mode === "browser";
}

/** Opens the folder chooser (directories only, one choice); null when cancelled. */
export async function chooseFolder(title = "Select a project folder"): Promise<string | null> {
  if (currentTransport().mode === "browser") {
    const answer = await folderPrompt(title);
    return answer && answer.trim() ? answer.trim() : null;
  }
  const chosen = await invokeShell<string | null>("dialog.open_folder", { title });
  return typeof chosen === "string" && chosen ? chosen : null;
}

function fileNameOf(path: string | undefined, fallback: string): string {
  const name = (path ?? "").split(/[\\/]/).filter(Boolean).pop();
  return name || fallback;
}

function download(name: string, blob: Blob): void {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement("a");
  anchor.href = url;
  anchor.download = name;
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}

function bytesToBase64(bytes: Uint8Array): string {
  let binary = "";
  const chunk = 0x8000;
  for (let i = 0; i < bytes.length; i += chunk) {
    binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  }
  return btoa(binary);
}

/** Where a save goes: a path picked in the native save dialog, or in browser mode a download of that name. */
export type SaveTarget = { kind: "file"; path: string } | { kind: "download"; name: string };

/**
 * Asks where to save: the native save dialog in the window (null when the user
 * cancels), a download named after the default path in browser mode.
 */
export async function chooseSaveTarget(options: SaveOptions = {}, fallbackName = "export.txt"): Promise<SaveTarget | null> {
  if (currentTransport().mode === "browser") return { kind: "download", name: fileNameOf(options.defaultPath, fallbackName) };
  const path = await invokeShell<string | null>("dialog.save", { ...options });
  return typeof path === "string" && path ? { kind: "file", path } : null;
}

interface WellFormedText {
  isWellFormed?: () => boolean;
  toWellFormed?: () => string;
}

const LONE_SURROGATE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * The text with every half of a surrogate pair that stands alone replaced by
 * U+FFFD, as a UTF-8 encoder would write it (the native side refuses such text).
 */
export function wellFormedText(text: string): string {
  const methods = text as unknown as WellFormedText;
  if (methods.isWellFormed && methods.toWellFormed) return methods.isWellFormed() ? text : methods.toWellFormed();
  return text.replace(LONE_SURROGATE, "\uFFFD");
}

/** Writes text as UTF-8 to the target; resolves with the written path or the downloaded name. */
export async function writeTextTo(target: SaveTarget, contents: string, mime = "text/plain"): Promise<string> {
  const text = wellFormedText(contents);
  if (target.kind === "download") {
    download(target.name, new Blob([text], { type: mime }));
    return target.name;
  }
  await invokeShell("fs.write_text", { path: target.path, contents: text });
  return target.path;
}

/** Writes bytes to the target; resolves with the written path or the downloaded name. */
export async function writeBytesTo(target: SaveTarget, bytes: Uint8Array, mime = "application/octet-stream"): Promise<string> {
  if (target.kind === "download") {
    download(target.name, new Blob([bytes as Uint8Array<ArrayBuffer>], { type: mime }));
    return target.name;
  }
  await invokeShell("fs.write_bytes", { path: target.path, base64: bytesToBase64(bytes) });
  return target.path;
}

/**
 * Saves text through the save dialog and the file-write operation (or as a download
 * in browser mode). Resolves with the written path, the downloaded name, or null when
 * the user cancelled.
 */
export async function saveTextFile(contents: string, options: SaveOptions = {}, mime = "text/plain"): Promise<string | null> {
  const target = await chooseSaveTarget(options, "export.txt");
  return target && writeTextTo(target, contents, mime);
}

/** Same as `saveTextFile` for binary contents. */
export async function saveBinaryFile(
  bytes: Uint8Array,
  options: SaveOptions = {},
  mime = "application/octet-stream",
): Promise<string | null> {
  const target = await chooseSaveTarget(options, "export.bin");
  return target && writeBytesTo(target, bytes, mime);
}

export type ShellDropEvent =
  | { type: "hover"; paths: string[] }
  | { type: "drop"; paths: string[] }
  | { type: "cancel"; paths: [] };

function pathsOf(event: Event): string[] {
  const detail = (event as CustomEvent<{ paths?: unknown }>).detail;
  const paths = detail && Array.isArray(detail.paths) ? detail.paths : [];
  return paths.filter((p): p is string => typeof p === "string");
}

/** Listens to the window's file-drop events; returns the operation that stops listening. */
export function onShellDrop(handler: (event: ShellDropEvent) => void): () => void {
  if (typeof window === "undefined") return () => {};
  const hover = (e: Event) => handler({ type: "hover", paths: pathsOf(e) });
  const drop = (e: Event) => handler({ type: "drop", paths: pathsOf(e) });
  const cancel = () => handler({ type: "cancel", paths: [] });
  window.addEventListener("tallyra:drag-hover", hover);
  window.addEventListener("tallyra:drag-drop", drop);
  window.addEventListener("tallyra:drag-cancel", cancel);
  return () => {
    window.removeEventListener("tallyra:drag-hover", hover);
    window.removeEventListener("tallyra:drag-drop", drop);
    window.removeEventListener("tallyra:drag-cancel", cancel);
  };
}
