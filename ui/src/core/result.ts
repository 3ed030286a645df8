// The outcome of an operation that changes something: its value, or why it
// failed, so that the view that asked can show the reason.

export type Result<T = void> = { ok: true; value: T } | { ok: false; error: string };

/** Success without a value. */
export const DONE: Result = { ok: true, value: undefined };

export const failed = <T = void>(error: string): Result<T> => ({ ok: false, error });

/** The message of a failure: its message text, the value itself when a string, else "Unknown error". */
export function failureMessage(reason: unknown): string {
  if (reason instanceof Error) return reason.message;
  if (typeof reason === "string") return reason;
  if (reason && typeof reason === "object" && typeof (reason as { message?: unknown }).message === "string") {
    return (reason as { message: string }).message;
  }
  return "Unknown error";
}

/**
 * Runs the work and turns its failure into a failed result. The failure is also
 * written to the console under `diagnostic` (a fixed prefix followed by the error
 * itself), the trace developers read.
 */
export async function attempt<T>(diagnostic: string, work: () => Promise<T>): Promise<Result<T>> {
  try {
    return { ok: true, value: await work() };
  } catch (error) {
    console.error(diagnostic, error);
    return failed(failureMessage(error));
  }
}
