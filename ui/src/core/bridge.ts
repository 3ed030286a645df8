// The page side of the page ↔ native bridge. Every command and every shell
// operation goes through here; no other module knows whether the page runs in the
// native window (WebKit message handlers) or in browser mode (the local HTTP door).
import { progressStore, toProgressEvent, type ProgressEvent } from "./progress";

/** Moves one message text to the native side and brings back the answer text. */
export interface Transport {
  readonly mode: "window" | "browser";
  /** Sends a command call; resolves with the answer's JSON text, rejects with an Error carrying the message. */
  invoke(message: string): Promise<string>;
  /** Sends a shell operation; same contract as `invoke`. */
  shell(message: string): Promise<string>;
  /** Starts delivering the progress events of calls that carry an id (called once). */
  listenProgress?(onEvent: (event: ProgressEvent) => void): void;
}

interface ScriptMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

interface WebKitHost {
  webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
  addEventListener?: (type: string, listener: (event: Event) => void) => void;
}

/** The native window dispatches each event as the window event "tallyra:progress". */
const PROGRESS_EVENT = "tallyra:progress";

const TOKEN_PARAM = "token";
const TOKEN_STORAGE_KEY = "tallyra.bridge.token";

/** Turns whatever a rejected call carried into an Error whose message is the native text. */
export function toBridgeError(reason: unknown): Error {
  if (reason instanceof Error) return reason;
  if (typeof reason === "string") return new Error(reason);
  return new Error(String(reason));
}

function answerText(value: unknown): string {
  if (typeof value === "string") return value;
  // A host that already decoded the answer: hand it back as JSON text.
  return value === undefined ? "null" : JSON.stringify(value);
}

/** The window transport: WebKit script message handlers "invoke" and "shell". */
export function webkitTransport(host: WebKitHost): Transport {
  const send = async (name: string, message: string): Promise<string> => {
    const handler = host.webkit?.messageHandlers?.[name];
    if (!handler) throw new Error(`Bridge handler ${name} is not available`);
    try {
      return answerText(await handler.postMessage(message));
    } catch (reason) {
      throw toBridgeError(reason);
    }
  };
  return {
    mode: "window",
    invoke: (message) => send("invoke", message),
    shell: (message) => send("shell", message),
    listenProgress: (onEvent) => {
      host.addEventListener?.(PROGRESS_EVENT, (event) => {
        const progress = toProgressEvent((event as CustomEvent).detail);
        if (progress) onEvent(progress);
      });
    },
  };
}

/** Splits a text/event-stream into the JSON of its "data:" lines; keeps an unfinished event for later. */
export function eventStreamData(buffer: string): { data: string[]; rest: string } {
  const blocks = buffer.split("\n\n");
  const rest = blocks.pop() ?? "";
  const data: string[] = [];
  for (const block of blocks) {
    const lines = block.split("\n").filter((line) => line.startsWith("data:"));
    if (lines.length) data.push(lines.map((line) => line.slice(5).trimStart()).join("\n"));
  }
  return { data, rest };
}

/** Reads the session token from the page address, keeping it for reloads of the same tab. */
export function browserToken(location: Pick<Location, "search">, storage: Storage | undefined): string {
  const fromUrl = new URLSearchParams(location.search).get(TOKEN_PARAM);
  if (fromUrl) {
    try {
      storage?.setItem(TOKEN_STORAGE_KEY, fromUrl);
    } catch {
      // Storage may be unavailable; the token from the address still works for this load.
    }
    return fromUrl;
  }
  try {
    return storage?.getItem(TOKEN_STORAGE_KEY) ?? "";
  } catch {
    return "";
  }
}

type FetchLike = (input: string, init: RequestInit) => Promise<Response>;

/** The browser-mode transport: POST /api/invoke and /api/shell with the session token. */
export function httpTransport(fetchImpl: FetchLike, token: string): Transport {
  const send = async (endpoint: string, message: string): Promise<string> => {
    let response: Response;
    try {
      response = await fetchImpl(endpoint, {
        method: "POST",
        headers: { "Content-Type": "application/json", "X-Tallyra-Token": token },
        body: message,
      });
    } catch (reason) {
      throw toBridgeError(reason);
    }
    const text = await response.text();
    if (response.ok) return text;
    if (response.status === 422) {
      let message = text;
      try {
        const body: unknown = JSON.parse(text);
        if (body && typeof body === "object" && typeof (body as { error?: unknown }).error === "string") {
          message = (body as { error: string }).error;
        }
      } catch {
        // Not the documented body: pass the raw text on as the message.
      }
      throw new Error(message);
    }
    if (response.status === 401 || response.status === 403) {
      throw new Error(`Request refused by the local server (${response.status})`);
    }
    throw new Error(`Request failed with status ${response.status}`);
  };
  // One stream for the page (POST /api/progress, with the token like every call),
  // opened again after a pause when the server drops it.
  const listenProgress = (onEvent: (event: ProgressEvent) => void) => {
    const open = async () => {
      try {
        const response = await fetchImpl("/api/progress", { method: "POST", headers: { "X-Tallyra-Token": token } });
        if (!response.ok || !response.body) return;
        const reader = response.body.getReader();
        const decoder = new TextDecoder();
        let buffer = "";
        for (;;) {
          const { value, done } = await reader.read();
          if (done) break;
          const { data, rest } = eventStreamData(buffer + decoder.decode(value, { stream: true }));
          buffer = rest;
          for (const text of data) {
            try {
              const event = toProgressEvent(JSON.parse(text));
              if (event) onEvent(event);
            } catch {
              // Not an event: skip it.
            }
          }
        }
      } catch {
        // The server went away; try again below.
      }
      setTimeout(() => void open(), 2000);
    };
    void open();
  };
  return {
    mode: "browser",
    invoke: (message) => send("/api/invoke", message),
    shell: (message) => send("/api/shell", message),
    listenProgress,
  };
}

function detectTransport(): Transport {
  const host = globalThis as unknown as WebKitHost;
  if (host.webkit?.messageHandlers?.invoke) return webkitTransport(host);
  const storage = typeof sessionStorage === "undefined" ? undefined : sessionStorage;
  const location = typeof window === "undefined" ? { search: "" } : window.location;
  return httpTransport((input, init) => fetch(input, init), browserToken(location, storage));
}

let transport: Transport | undefined;
let listening: Transport | undefined;

/** The transport in use, chosen on first use from the host the page runs in. */
export function currentTransport(): Transport {
  transport ??= detectTransport();
  return transport;
}

/** Replaces the transport (tests and local previews use an in-memory one). */
export function setTransport(next: Transport | undefined): void {
  transport = next;
}

/** Makes sure the current transport delivers progress events into the page's store. */
function ensureProgressFeed(): void {
  const current = currentTransport();
  if (listening === current) return;
  listening = current;
  current.listenProgress?.((event) => progressStore.receive(event));
}

export type JsonArgs = Record<string, unknown>;

function decode(text: string): unknown {
  return text === "" ? null : JSON.parse(text);
}

/**
 * Calls a native command by name with its argument object and decodes the answer.
 * With a `call` id, the command's progress events reach the progress store under it.
 */
export async function invokeCommand<T = unknown>(command: string, args: JsonArgs = {}, call?: string): Promise<T> {
  if (call !== undefined) ensureProgressFeed();
  const message = call !== undefined ? { command, args, call } : { command, args };
  const text = await currentTransport().invoke(JSON.stringify(message));
  return decode(text) as T;
}

/**
 * Calls a native command like `invokeCommand` but hands back the answer's JSON text
 * undecoded, for answers the page decodes elsewhere (a worker).
 */
export async function invokeCommandText(command: string, args: JsonArgs = {}, call?: string): Promise<string> {
  if (call !== undefined) ensureProgressFeed();
  const message = call !== undefined ? { command, args, call } : { command, args };
  return currentTransport().invoke(JSON.stringify(message));
}

/** Runs a shell operation ("dialog.open_folder", "fs.write_text", ...) and decodes the answer. */
export async function invokeShell<T = unknown>(op: string, params: JsonArgs = {}): Promise<T> {
  const text = await currentTransport().shell(JSON.stringify({ op, ...params }));
  return decode(text) as T;
}
