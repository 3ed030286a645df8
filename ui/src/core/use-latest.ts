// The latest value of a render, for effects and handlers that read it without
// re-running when it changes.
import { useLayoutEffect, useRef, type RefObject } from "react";

/** A ref updated after every render (before effects run); read it only in effects and handlers. */
export function useLatest<T>(value: T): RefObject<T> {
  const ref = useRef(value);
  useLayoutEffect(() => {
    ref.current = value;
  });
  return ref;
}
