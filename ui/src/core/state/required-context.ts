// Reading a context that only its provider supplies.
import { useContext, type Context } from "react";

/** The context's value; fails with "<hook> must be used within <provider>" outside the provider. */
export function useRequiredContext<T>(context: Context<T | undefined>, hook: string, provider: string): T {
  const value = useContext(context);
  if (value === undefined) throw new Error(`${hook} must be used within ${provider}`);
  return value;
}
