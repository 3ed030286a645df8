import { cn } from "./cn";

export interface ErrorNoteProps {
  /** Nothing is shown without a message. */
  message: string | undefined;
  testId: string;
  className?: string;
}

/** Why an operation the user started failed, in one short line. */
export function ErrorNote({ message, testId, className }: ErrorNoteProps) {
  if (!message) return null;
  return (
    <p role="alert" data-testid={testId} className={cn("text-xs text-red-600", className)}>
      {message}
    </p>
  );
}
