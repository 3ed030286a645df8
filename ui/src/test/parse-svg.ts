// Reads a vector document back with the XML parser of the test's DOM (jsdom); a document
// that is not well-formed XML fails the test.
import { expect } from "vitest";

export function parseSvg(text: string): SVGSVGElement {
  const doc = new DOMParser().parseFromString(text, "image/svg+xml");
  expect(doc.getElementsByTagName("parsererror"), `not well-formed: ${text}`).toHaveLength(0);
  const root = doc.documentElement as unknown as SVGSVGElement;
  expect(root.namespaceURI).toBe("http://www.w3.org/2000/svg");
  return root;
}

/** The attributes of every element of a tag, as plain records. */
export function attributesOf(root: Element, tag: string): Record<string, string>[] {
  return Array.from(root.getElementsByTagName(tag)).map((el) =>
    Object.fromEntries(Array.from(el.attributes).map((a) => [a.name, a.value])),
  );
}

export const textsOf = (root: Element): string[] =>
  Array.from(root.getElementsByTagName("text")).map((t) => t.textContent ?? "");
