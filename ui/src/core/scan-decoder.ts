// Where the page decodes a scan answer: in a worker when the page can start one,
// so a large answer never holds up the page's drawing, else in place.
import { decodeScanAnswer, type ScanColumns } from "./scan-columns";

type Reply = { id: number; columns: ScanColumns } | { id: number; error: string };

interface Pending {
  resolve: (columns: ScanColumns) => void;
  reject: (error: Error) => void;
}

let worker: Worker | undefined;
let unavailable = typeof Worker === "undefined";
const pending = new Map<number, Pending>();
let nextId = 0;

function startWorker(): Worker | undefined {
  if (worker || unavailable) return worker;
  try {
    worker = new Worker(new URL("./scan-decoder.worker.ts", import.meta.url), { type: "module" });
  } catch {
    unavailable = true;
    return undefined;
  }
  worker.onmessage = ({ data }: MessageEvent<Reply>) => {
    const request = pending.get(data.id);
    if (!request) return;
    pending.delete(data.id);
    if ("error" in data) request.reject(new Error(data.error));
    else request.resolve(data.columns);
  };
  // A worker that cannot load (a host without module workers): every waiting and
  // later answer is decoded in place instead.
  worker.onerror = (event) => {
    event.preventDefault();
    worker?.terminate();
    worker = undefined;
    unavailable = true;
    const waiting = [...pending.values()];
    pending.clear();
    for (const request of waiting) request.reject(new WorkerUnavailable());
  };
  return worker;
}

class WorkerUnavailable extends Error {}

function inWorker(text: string): Promise<ScanColumns> | undefined {
  const current = startWorker();
  if (!current) return undefined;
  const id = ++nextId;
  return new Promise<ScanColumns>((resolve, reject) => {
    pending.set(id, { resolve, reject });
    current.postMessage({ id, text });
  });
}

/** The columns of a scan answer's JSON text; rejects when the text is not JSON. */
export async function decodeScanText(text: string): Promise<ScanColumns> {
  const decoding = inWorker(text);
  if (!decoding) return decodeScanAnswer(text);
  try {
    return await decoding;
  } catch (error) {
    if (error instanceof WorkerUnavailable) return decodeScanAnswer(text);
    throw error;
  }
}
