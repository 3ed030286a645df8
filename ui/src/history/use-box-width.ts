// The width of an element, followed as it resizes.
import { useLayoutEffect, useRef, useState } from "react";

/**
 * A ref for the element and its content width in pixels, rounded down to `quantum`
 * so that small resizes do not rebuild what depends on it (0 before layout).
 */
export function useBoxWidth<T extends HTMLElement>(quantum = 1) {
  const ref = useRef<T>(null);
  const [width, setWidth] = useState(0);
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const apply = (value: number) => setWidth(Math.floor(value / quantum) * quantum);
    apply(element.getBoundingClientRect().width);
    if (typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver((entries) => apply(entries[0].contentRect.width));
    observer.observe(element);
    return () => observer.disconnect();
  }, [quantum]);
  return [ref, width] as const;
}
