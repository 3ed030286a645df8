// Scan answers in the shape of a generated project, for tests that need many files.
import type { FileStats } from "@/core/types";

const LANGUAGES = ["TypeScript", "Go", "Python", "Rust", "Java", "C", "Markdown", "JSON", "YAML", "CSS", "HTML"];

/** `count` answer rows: eleven languages, 1 to 2,000 lines, paths in nested folders. */
export function generatedAnswer(count: number): FileStats[] {
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) >>> 0);
  return Array.from({ length: count }, (_, i) => {
    const lines = i % 97 === 0 ? 600 + (next() % 1400) : 1 + (next() % 300);
    return {
      language: LANGUAGES[i % LANGUAGES.length],
      lines,
      comments: Math.floor(lines / 7),
      blank: Math.floor(lines / 5),
      path: `/home/u/big/pkg${i >> 9}/src/module${(i >> 4) % 50}/file${i}.x`,
    };
  });
}
