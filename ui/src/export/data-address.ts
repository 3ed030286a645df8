// Vector documents embedded in Markdown as data addresses.

/**
 * "data:image/svg+xml;utf8," and the percent-encoded document. Parentheses are encoded
 * too: an unbalanced one would end a Markdown image's address early.
 */
export function svgDataAddress(svg: string): string {
  const encoded = encodeURIComponent(svg).replace(/\(/g, "%28").replace(/\)/g, "%29");
  return `data:image/svg+xml;utf8,${encoded}`;
}
