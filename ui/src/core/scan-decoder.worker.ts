// Decodes scan answers off the page's main thread: text in, columns out, the
// typed arrays handed over rather than copied.
import { columnBuffers, decodeScanAnswer } from "./scan-columns";

interface DecodeRequest {
  id: number;
  text: string;
}

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<DecodeRequest>) => void) | null;
  postMessage(message: unknown, transfer: Transferable[]): void;
};

scope.onmessage = ({ data: { id, text } }) => {
  try {
    const columns = decodeScanAnswer(text);
    scope.postMessage({ id, columns }, columnBuffers(columns));
  } catch (error) {
    scope.postMessage({ id, error: error instanceof Error ? error.message : String(error) }, []);
  }
};
