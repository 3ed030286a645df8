// Numbers in the raw exports: the shortest decimal text that reads back as the
// same double, integers without a fraction.

/**
 * The shortest round-trip text of a number: JavaScript's own shortest form, with
 * the exponent's redundant plus sign dropped (1e21, not 1e+21) and -0 as 0. A
 * value that is not a finite number is written 0, so that every reader (and
 * every NOT NULL column) gets a number.
 */
export function rawNumber(value: unknown): string {
  if (typeof value !== "number" || !Number.isFinite(value) || value === 0) return "0";
  const text = String(value);
  return text.includes("e+") ? text.replace("e+", "e") : text;
}
