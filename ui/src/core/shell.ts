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
export async function chooseSaveTarget(
  options: SaveOptions = {},
  fallbackName = "export.txt",
): Promise<SaveTarget | null> {
  if (currentTransport().mode === "browser")
    return { kind: "download", name: fileNameOf(options.defaultPath, fallbackName) };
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

/**
 * Longest run of text one file-write call carries, in UTF-16 code units: encoding
 * and posting it, and the native side reading it, each take a few milliseconds,
 * where a whole export of tens of megabytes in one call would hold the page.
 */
export const WRITE_SLICE_CHARS = 1 << 20;

const isHighSurrogate = (code: number) => code >= 0xd800 && code <= 0xdbff;

/**
 * The text of the pieces again, cut into slices of `size` code units (fewer for
 * the last, one fewer where a cut would part a surrogate pair: its first half
 * moves to the next slice). Each slice can then be checked and encoded alone and
 * the encodings, put together, are the encoding of the whole text.
 */
export function* writeSlices(pieces: Iterable<string>, size = WRITE_SLICE_CHARS): Generator<string> {
  if (size < 2) throw new RangeError("a write slice holds at least two code units");
  let parts: string[] = [];
  let length = 0;
  for (const piece of pieces) {
    for (let at = 0; at < piece.length;) {
      const take = Math.min(piece.length - at, size - length);
      parts.push(take === piece.length ? piece : piece.slice(at, at + take));
      length += take;
      at += take;
      if (length < size) continue;
      const slice = parts.join("");
      const parted = isHighSurrogate(slice.charCodeAt(slice.length - 1));
      yield parted ? slice.slice(0, -1) : slice;
      parts = parted ? [slice.slice(-1)] : [];
      length = parts.length;
    }
  }
  if (length > 0) yield parts.join("");
}

const nextTurn = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/**
 * Writes text as UTF-8 to the target, in slices; the text is one string or its
 * pieces in order. Resolves with the written path or the downloaded name; rejects
 * when any slice could not be written.
 */
export async function writeTextTo(
  target: SaveTarget,
  contents: string | Iterable<string>,
  mime = "text/plain",
): Promise<string> {
  const slices = writeSlices(typeof contents === "string" ? [contents] : contents);
  if (target.kind === "download") {
    const parts: string[] = [];
    for (const slice of slices) {
      parts.push(wellFormedText(slice));
      await nextTurn();
    }
    download(target.name, new Blob(parts, { type: mime }));
    return target.name;
  }
  // The first call replaces the file (an empty text still makes it), the rest append.
  let written = false;
  for (const slice of slices) {
    const contents = wellFormedText(slice);
    await invokeShell(
      "fs.write_text",
      written ? { path: target.path, contents, append: true } : { path: target.path, contents },
    );
    written = true;
  }
  if (!written) await invokeShell("fs.write_text", { path: target.path, contents: "" });
  return target.path;
}

/** Writes bytes to the target; resolves with the written path or the downloaded name. */
export async function writeBytesTo(
  target: SaveTarget,
  bytes: Uint8Array,
  mime = "application/octet-stream",
): Promise<string> {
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
export async function saveTextFile(
  contents: string,
  options: SaveOptions = {},
  mime = "text/plain",
): Promise<string | null> {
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
  { type: "hover"; paths: string[] } | { type: "drop"; paths: string[] } | { type: "cancel"; paths: [] };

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
