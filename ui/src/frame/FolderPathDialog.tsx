import { useEffect, useRef, useState } from "react";
import { Button } from "@/components/ui/button";
import { setFolderPathPrompt } from "@/core/shell";

interface Request {
  title: string;
  resolve: (path: string | null) => void;
}

/**
 * The page's own folder chooser for hosts without a native one (browser mode):
 * a path field. Registers itself with the shell module while mounted.
 */
export function FolderPathDialog() {
  const [request, setRequest] = useState<Request | null>(null);
  const [text, setText] = useState("");
  const inputRef = useRef<HTMLInputElement>(null);

  useEffect(() => {
    setFolderPathPrompt(
      (title) =>
        new Promise<string | null>((resolve) => {
          setText("");
          setRequest((previous) => {
            previous?.resolve(null);
            return { title, resolve };
          });
        }),
    );
    return () => setFolderPathPrompt(undefined);
  }, []);

  useEffect(() => {
    if (request) inputRef.current?.focus();
  }, [request]);

  if (!request) return null;

  const finish = (path: string | null) => {
    request.resolve(path);
    setRequest(null);
  };

  return (
    <div
      className="fixed inset-0 z-[60] flex items-center justify-center bg-black/40 p-4"
      onMouseDown={() => finish(null)}
    >
      <form
        role="dialog"
        aria-modal="true"
        aria-label={request.title}
        data-testid="folder-path-dialog"
        className="w-full max-w-lg rounded-lg border bg-background p-5 shadow-xl"
        onMouseDown={(e) => e.stopPropagation()}
        onSubmit={(e) => {
          e.preventDefault();
          finish(text.trim() || null);
        }}
      >
        <label className="flex flex-col gap-2 text-sm font-medium">
          {request.title}
          <input
            ref={inputRef}
            data-testid="folder-path-input"
            className="h-10 rounded-md border border-input bg-background px-3 font-mono text-sm outline-none focus:ring-2 focus:ring-ring"
            placeholder="/path/to/project"
            value={text}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === "Escape") finish(null);
            }}
          />
        </label>
        <div className="mt-5 flex justify-end gap-2">
          <Button variant="outline" size="sm" onClick={() => finish(null)}>
            Cancel
          </Button>
          <Button type="submit" size="sm" data-testid="folder-path-submit" disabled={!text.trim()}>
            Scan
          </Button>
        </div>
      </form>
    </div>
  );
}
