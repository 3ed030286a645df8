// The page side of the page ↔ native bridge. Every command and every shell
// operation goes through here; no other module knows whether the page runs in the
// native window (WebKit message handlers) or in browser mode (the local HTTP door).

/** Moves one message text to the native side and brings back the answer text. */
export interface Transport {
  readonly mode: "window" | "browser";
  /** Sends a command call; resolves with the answer's JSON text, rejects with an Error carrying the message. */
  invoke(message: string): Promise<string>;
  /** Sends a shell operation; same contract as `invoke`. */
  shell(message: string): Promise<string>;
}

interface ScriptMessageHandler {
  postMessage(message: string): Promise<unknown>;
}

interface WebKitHost {
  webkit?: { messageHandlers?: Record<string, ScriptMessageHandler | undefined> };
}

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
  };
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
  return {
    mode: "browser",
    invoke: (message) => send("/api/invoke", message),
    shell: (message) => send("/api/shell", message),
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

/** The transport in use, chosen on first use from the host the page runs in. */
export function currentTransport(): Transport {
  transport ??= detectTransport();
  return transport;
}

/** Replaces the transport (tests and local previews use an in-memory one). */
export function setTransport(next: Transport | undefined): void {
  transport = next;
}

export type JsonArgs = Record<string, unknown>;

function decode(text: string): unknown {
  return text === "" ? null : JSON.parse(text);
}

/** Calls a native command by name with its argument object and decodes the answer. */
export async function invokeCommand<T = unknown>(command: string, args: JsonArgs = {}): Promise<T> {
  const text = await currentTransport().invoke(JSON.stringify({ command, args }));
  return decode(text) as T;
}

/** Runs a shell operation ("dialog.open_folder", "fs.write_text", ...) and decodes the answer. */
export async function invokeShell<T = unknown>(op: string, params: JsonArgs = {}): Promise<T> {
  const text = await currentTransport().shell(JSON.stringify({ op, ...params }));
  return decode(text) as T;
}
