// JSON text with the raw exports' number form. The layout is JSON.stringify's:
// compact, or pretty with two-space indentation ("[]" and "{}" when empty). The
// values are parsed command answers, so plain data: no toJSON methods are called.
import { rawNumber } from "./numbers";

/** A JSON number: the raw form, or null for a value JSON cannot hold (as JSON.stringify does). */
const jsonNumber = (value: number): string => (Number.isFinite(value) ? rawNumber(value) : "null");

/** The JSON text of a value, or undefined for what JSON.stringify leaves out (undefined, functions, symbols). */
function scalarText(value: unknown): string | undefined {
  switch (typeof value) {
    case "string":
      return JSON.stringify(value);
    case "number":
      return jsonNumber(value);
    case "boolean":
      return value ? "true" : "false";
    case "bigint":
      return value.toString();
    case "undefined":
    case "function":
    case "symbol":
      return undefined;
    default:
      return value === null ? "null" : undefined;
  }
}

const isContainer = (value: unknown): value is object => typeof value === "object" && value !== null;

/** Compact JSON text of a value (as JSON.stringify(value)), numbers in their raw form. */
export function compactJson(value: unknown): string {
  if (!isContainer(value)) return scalarText(value) ?? "null";
  if (Array.isArray(value)) {
    let text = "[";
    for (let i = 0; i < value.length; i++) text += (i ? "," : "") + compactJson(value[i]);
    return text + "]";
  }
  let text = "{";
  let first = true;
  for (const [key, item] of Object.entries(value)) {
    if (!isContainer(item) && scalarText(item) === undefined) continue;
    text += (first ? "" : ",") + JSON.stringify(key) + ":" + compactJson(item);
    first = false;
  }
  return text + "}";
}

/**
 * Pretty JSON text of a value (as JSON.stringify(value, null, 2)) whose first line
 * continues the current one and whose inner lines start after `indent`.
 */
export function prettyJson(value: unknown, indent = ""): string {
  if (!isContainer(value)) return scalarText(value) ?? "null";
  const inner = indent + "  ";
  if (Array.isArray(value)) {
    if (value.length === 0) return "[]";
    let text = "[";
    for (let i = 0; i < value.length; i++) text += (i ? ",\n" : "\n") + inner + prettyJson(value[i], inner);
    return text + "\n" + indent + "]";
  }
  let text = "";
  for (const [key, item] of Object.entries(value)) {
    if (!isContainer(item) && scalarText(item) === undefined) continue;
    text += (text ? ",\n" : "\n") + inner + JSON.stringify(key) + ": " + prettyJson(item, inner);
  }
  return text ? "{" + text + "\n" + indent + "}" : "{}";
}
