// Text for the LaTeX report, written so that pdflatex compiles it whatever the
// characters: the report's preamble loads the T1, T2A and LGR font encodings, so
// Latin (with the accents and symbols T1 and the text companion hold), Cyrillic and
// Greek typeset as letters; every other character (Han, Hangul, Arabic, Devanagari,
// emoji, ...) has no glyph in pdflatex's fonts and is written as its code point in
// a monospace font, "U+C5C4": never dropped, never an error.
//
// The ranges are the characters inputenc maps for these encodings, less those
// without a glyph in the installed fonts; the tests compile every one of them.

type Range = readonly [first: number, last: number];

/** Beyond printable ASCII, what the T1 and text companion encodings typeset. */
const T1_RANGES: readonly Range[] = [
  [0x00a0, 0x00b7],
  [0x00b9, 0x0125],
  [0x0128, 0x0137],
  [0x0139, 0x013e],
  [0x0141, 0x0148],
  [0x014a, 0x0165],
  [0x0168, 0x017e],
  [0x0192, 0x0192],
  [0x01c4, 0x01d4],
  [0x01e2, 0x01e3],
  [0x01e6, 0x01eb],
  [0x01f0, 0x01f0],
  [0x01f4, 0x01f5],
  [0x0218, 0x021b],
  [0x0232, 0x0233],
  [0x0237, 0x0237],
  [0x02c7, 0x02c7],
  [0x02d8, 0x02d9],
  [0x02db, 0x02db],
  [0x02dd, 0x02dd],
  [0x0e3f, 0x0e3f],
  [0x1e02, 0x1e03],
  [0x1e0d, 0x1e0d],
  [0x1e1e, 0x1e21],
  [0x1e25, 0x1e25],
  [0x1e30, 0x1e31],
  [0x1e37, 0x1e37],
  [0x1e43, 0x1e43],
  [0x1e45, 0x1e45],
  [0x1e47, 0x1e47],
  [0x1e5b, 0x1e5b],
  [0x1e63, 0x1e63],
  [0x1e6d, 0x1e6d],
  [0x1e8e, 0x1e91],
  [0x1e9e, 0x1e9e],
  [0x1ef2, 0x1ef3],
  [0x200c, 0x200c],
  [0x2010, 0x2016],
  [0x2018, 0x201a],
  [0x201c, 0x201e],
  [0x2020, 0x2022],
  [0x2030, 0x2031],
  [0x2039, 0x203b],
  [0x203d, 0x203d],
  [0x2044, 0x2044],
  [0x204e, 0x204e],
  [0x2052, 0x2052],
  [0x20a1, 0x20a1],
  [0x20a4, 0x20a4],
  [0x20a6, 0x20a6],
  [0x20a9, 0x20a9],
  [0x20ab, 0x20ac],
  [0x20b1, 0x20b1],
  [0x2103, 0x2103],
  [0x2116, 0x2117],
  [0x211e, 0x211e],
  [0x2120, 0x2120],
  [0x2122, 0x2122],
  [0x2126, 0x2127],
  [0x212e, 0x212e],
  [0x2190, 0x2193],
  [0x2329, 0x232a],
  [0x2422, 0x2423],
  [0x25e6, 0x25e6],
  [0x25ef, 0x25ef],
  [0x266a, 0x266a],
  [0x27e8, 0x27e9],
  [0x3008, 0x3009],
  [0xfb00, 0xfb06],
  [0xfeff, 0xfeff],
];

/** Greek and polytonic Greek in the LGR encoding. */
const GREEK_RANGES: readonly Range[] = [
  [0x0374, 0x0375],
  [0x037a, 0x037a],
  [0x037e, 0x037e],
  [0x0384, 0x038a],
  [0x038c, 0x038c],
  [0x038e, 0x03a1],
  [0x03a3, 0x03ce],
  [0x03d8, 0x03dd],
  [0x03df, 0x03e1],
  [0x1f00, 0x1f15],
  [0x1f18, 0x1f1d],
  [0x1f20, 0x1f45],
  [0x1f48, 0x1f4d],
  [0x1f50, 0x1f57],
  [0x1f59, 0x1f59],
  [0x1f5b, 0x1f5b],
  [0x1f5d, 0x1f5d],
  [0x1f5f, 0x1f7d],
  [0x1f80, 0x1fb4],
  [0x1fb6, 0x1fc4],
  [0x1fc6, 0x1fd3],
  [0x1fd6, 0x1fdb],
  [0x1fdd, 0x1fef],
  [0x1ff2, 0x1ff4],
  [0x1ff6, 0x1ffe],
];

/** Russian, Ukrainian, Belarusian, Serbian, Macedonian, Bulgarian and more in the T2A encoding. */
const CYRILLIC_RANGES: readonly Range[] = [
  [0x0400, 0x045f],
  [0x0490, 0x0493],
  [0x0496, 0x049d],
  [0x04a0, 0x04a5],
  [0x04aa, 0x04ab],
  [0x04ae, 0x04b3],
  [0x04b6, 0x04bb],
  [0x04c0, 0x04c2],
  [0x04d0, 0x04df],
  [0x04e2, 0x04e9],
  [0x04ec, 0x04f5],
  [0x04f8, 0x04f9],
];

/** The line of the preamble that makes the three encodings available, T1 the default. */
export const LATEX_FONT_ENCODINGS = "\\usepackage[LGR,T2A,T1]{fontenc}";

const inRanges = (ranges: readonly Range[], code: number): boolean =>
  ranges.some(([first, last]) => code >= first && code <= last);

/** How a character is written: as itself in T1 or another encoding, or as its code point. */
export type LatexScript = "T1" | "LGR" | "T2A" | "code point";

export function latexScriptOf(code: number): LatexScript {
  if (code >= 0x20 && code < 0x7f) return "T1";
  if (inRanges(T1_RANGES, code)) return "T1";
  if (inRanges(GREEK_RANGES, code)) return "LGR";
  if (inRanges(CYRILLIC_RANGES, code)) return "T2A";
  return "code point";
}

/** Every character pdflatex typesets as a letter with the report's preamble, by encoding. */
export const LATEX_LETTER_RANGES = { T1: T1_RANGES, LGR: GREEK_RANGES, T2A: CYRILLIC_RANGES } as const;

const ASCII_REPLACEMENTS: Record<string, string> = {
  "\\": "\\textbackslash{}",
  "^": "\\textasciicircum{}",
  "~": "\\textasciitilde{}",
};

/** One ASCII or T1 character: a backslash, ^ and ~ as their text commands, _ % & # $ { } with a backslash. */
const t1Char = (ch: string): string => ASCII_REPLACEMENTS[ch] ?? (/[_%&#${}]/.test(ch) ? `\\${ch}` : ch);

export const codePointText = (code: number): string =>
  `\\texttt{U+${code.toString(16).toUpperCase().padStart(4, "0")}}`;

/**
 * Escapes text for a LaTeX document. A backslash becomes \textbackslash{}, ^ and ~ their
 * text commands (bare, they are a superscript and a non-breaking space), _ % & # $ { }
 * get a backslash in front; Greek and Cyrillic runs are set in their encoding; any other
 * character outside T1 (control characters included) is written as its code point.
 * The text is composed first (NFC), so a letter and its combining accent become the one
 * accented letter T1 holds.
 */
export function escapeLatex(text: string): string {
  let out = "";
  let run: { script: "LGR" | "T2A"; text: string } | undefined;
  const closeRun = () => {
    if (run) out += `{\\fontencoding{${run.script}}\\selectfont ${run.text}}`;
    run = undefined;
  };
  for (const ch of text.normalize("NFC")) {
    const code = ch.codePointAt(0) ?? 0;
    const script = latexScriptOf(code);
    if (script === "LGR" || script === "T2A") {
      if (run?.script !== script) closeRun();
      run ??= { script, text: "" };
      run.text += ch;
      continue;
    }
    // A space between two words of one script stays inside the run.
    if (run && ch === " ") {
      run.text += ch;
      continue;
    }
    closeRun();
    out += script === "T1" ? t1Char(ch) : codePointText(code);
  }
  closeRun();
  return out;
}
