// Builds a repository shaped like a busy public project, the same on every run: about
// two thousand contributors named in many scripts (Latin with diacritics, Cyrillic,
// Greek, Han, Hangul, Arabic, Devanagari, emoji), some without an email, some sharing
// one email under different names and letter case, a few bots; many of them with no
// or negative net lines; a few thousand first-parent commits with merges, renames,
// binary files and a submodule. It is written in one `git fast-import` stream (a few
// seconds) instead of thousands of `git commit` calls.
//
//   const repo = makeBusyRepository(dir);            // 2,085 contributors
//   const small = makeBusyRepository(dir, { contributors: 60 });
//   repo.contributors   // distinct authors of the first-parent history, keyed as the app keys them
import { execFileSync } from "node:child_process";
import { mkdirSync } from "node:fs";

/** A small deterministic random source (mulberry32). */
function randomSource(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Given and family names per script; a person is one of each, picked by their index.
const SCRIPTS = [
  {
    script: "latin",
    given: ["Zoë", "José", "Łukasz", "Ærin", "Søren", "Françoise", "Çağrı", "Dvořák", "Ingrid", "Núria", "Ådne"],
    family: ["Müller", "Ñúñez", "Øster", "Kovačević", "Żółć", "Brontë", "Giménez", "Sjöberg", "Dąbrowski", "Ólafsson"],
  },
  {
    script: "cyrillic",
    given: ["Иван", "Ёлка", "Мария", "Дмитрий", "Олена", "Юрий", "Святослав", "Жанна", "Богдан"],
    family: ["Иванова", "Петров", "Шевченко", "Кузнецов", "Соловьёва", "Ковальчук", "Жуков"],
  },
  {
    script: "greek",
    given: ["Αλέξης", "Ελένη", "Γιώργος", "Δήμητρα", "Νίκος", "Σοφία", "Θάνος"],
    family: ["Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου", "Ιωάννου", "Κωνσταντίνου"],
  },
  {
    script: "han",
    given: ["小龙", "伟", "芳", "静", "磊", "洋", "娜", "明"],
    family: ["李", "王", "张", "刘", "陈", "杨", "赵"],
  },
  {
    script: "hangul",
    given: ["정화", "민준", "서연", "지호", "하은", "도윤"],
    family: ["엄", "김", "이", "박", "최", "정"],
  },
  {
    script: "arabic",
    given: ["سلمى", "محمد", "فاطمة", "أحمد", "ليلى", "يوسف"],
    family: ["العلي", "حداد", "الخطيب", "منصور", "السيد"],
  },
  {
    script: "devanagari",
    given: ["अनु", "राहुल", "प्रिया", "विकास", "सुनीता", "अर्जुन"],
    family: ["शर्मा", "वर्मा", "गुप्ता", "सिंह", "पटेल"],
  },
  {
    script: "emoji",
    given: ["🚀 Rocket", "🦊 Fox", "🌈 Rainbow", "🐙 Octo", "✨ Spark"],
    family: ["Dev", "Coder", "Hacker", "👩‍💻"],
  },
];

const BOTS = ["dependabot[bot]", "renovate[bot]", "github-actions[bot]", "pre-commit-ci[bot]"];

/** The app's contributor key: the trimmed lower-cased email, else the trimmed lower-cased name. */
export const contributorKey = ({ name, email }) => email.trim().toLowerCase() || name.trim().toLowerCase() || "unknown";

/** Person k: a name in one of the scripts, an email for most, shared or missing for some. */
function person(k) {
  if (k < BOTS.length)
    return {
      name: BOTS[k],
      email: `${k + 49699333}+${BOTS[k].replace("[bot]", "")}@users.noreply.example.com`,
    };
  const { given, family, script } = SCRIPTS[k % SCRIPTS.length];
  const round = Math.floor(k / SCRIPTS.length);
  const name = `${given[round % given.length]} ${family[Math.floor(round / given.length) % family.length]} ${k}`;
  if (k % 17 === 5) return { name, email: "" }; // no email: keyed by name
  return { name, email: `${script}.${k}@example.com` };
}

const LANGUAGES = [
  { ext: "ts", line: (i) => `export const v${i} = ${i};` },
  { ext: "py", line: (i) => `v${i} = ${i}` },
  { ext: "go", line: (i) => `var v${i} = ${i}` },
  { ext: "rs", line: (i) => `pub const V${i}: u32 = ${i};` },
  { ext: "c", line: (i) => `int v${i} = ${i};` },
  { ext: "md", line: (i) => `Line ${i} of the notes.` },
  { ext: "yml", line: (i) => `key${i}: ${i}` },
];

const textOf = (lang, from, count) =>
  Array.from({ length: count }, (_, i) => lang.line(from + i)).join("\n") + (count ? "\n" : "");

/**
 * Writes the repository into `dir` (branch "main") and describes it.
 * options.contributors: distinct first-parent authors (default 2,085);
 * options.extraCommits: first-parent commits beyond one per contributor (default 600).
 */
export function makeBusyRepository(dir, options = {}) {
  const contributorCount = options.contributors ?? 2085;
  const extraCommits = options.extraCommits ?? Math.min(600, contributorCount * 2);
  const random = randomSource(0x7a11a);
  const pick = (list) => list[Math.floor(random() * list.length)];

  const people = Array.from({ length: contributorCount }, (_, k) => person(k));
  // Some people also commit under another name with their email in other letter case:
  // still one contributor each.
  const aliasOf = (p) => ({
    name: `${p.name.split(" ")[0]} (laptop)`,
    email: p.email.toUpperCase().replace(".COM", ".Com"),
  });
  const firstParentKeys = new Set();

  const chunks = [];
  const write = (text) => chunks.push(Buffer.from(text, "utf8"));
  const data = (content) => {
    const bytes = Buffer.isBuffer(content) ? content : Buffer.from(content, "utf8");
    write(`data ${bytes.length}\n`);
    chunks.push(bytes, Buffer.from("\n"));
  };

  // The work tree as the generator sees it: path -> { lang, from, count } (text) or { binary }.
  const files = new Map();
  let fileSerial = 0;
  let time = Date.UTC(2016, 0, 4, 9) / 1000;
  let mark = 0;
  let lastMain = 0;
  let firstParent = 0;

  const signature = (who, t) => `${who.name} <${who.email}> ${t} +0000`;

  /** One commit on `branch`; `ops` are fast-import file commands; answers its mark. */
  function commit(branch, who, message, ops, { from, merge } = {}) {
    time += 3600 + Math.floor(random() * 86400 * 1.5);
    mark += 1;
    if (branch === "main") firstParentKeys.add(contributorKey(who));
    write(`commit refs/heads/${branch}\nmark :${mark}\n`);
    write(`author ${signature(who, time)}\ncommitter ${signature(who, time)}\n`);
    data(message);
    if (from) write(`from :${from}\n`);
    if (merge) write(`merge :${merge}\n`);
    // Inline data may hold binary bytes: buffers go in as they are.
    for (const op of ops) chunks.push(Buffer.isBuffer(op) ? op : Buffer.from(op, "utf8"));
    write("\n");
    return mark;
  }

  const putText = (path, file) => {
    files.set(path, file);
    const text = textOf(file.lang, file.from, file.count);
    return `M 100644 inline ${path}\n` + `data ${Buffer.byteLength(text)}\n${text}\n`;
  };
  const newTextFile = () => {
    const lang = LANGUAGES[fileSerial % LANGUAGES.length];
    fileSerial += 1;
    return [`src/${lang.ext}/file${fileSerial}.${lang.ext}`, { lang, from: 0, count: 20 + Math.floor(random() * 60) }];
  };
  const textPaths = () => [...files.keys()].filter((path) => !files.get(path).binary);

  /** A change whose net lines are positive, zero or negative, as real commits are. */
  function changeOps() {
    const roll = random();
    const paths = textPaths();
    if (paths.length < 8 || roll < 0.22) {
      const [path, file] = newTextFile();
      return [putText(path, file)];
    }
    const path = pick(paths);
    const file = files.get(path);
    if (roll < 0.45)
      return [
        putText(path, {
          ...file,
          count: file.count + 1 + Math.floor(random() * 40),
        }),
      ];
    if (roll < 0.62) {
      // Deletes lines: the author's net goes down.
      const count = Math.max(0, file.count - 1 - Math.floor(random() * 30));
      return [putText(path, { ...file, count })];
    }
    if (roll < 0.74) return [putText(path, { ...file, from: file.from + 1 })]; // one line changed: net 0
    if (roll < 0.84) {
      // A rename: the same content under a new name.
      const target = path.replace(/file(\d+)/, `moved${fileSerial++}`);
      files.delete(path);
      files.set(target, file);
      return [`R ${path} ${target}\n`];
    }
    // A binary file, NUL bytes included: no lines either way.
    const bytes = Buffer.alloc(64 + Math.floor(random() * 512));
    for (let i = 0; i < bytes.length; i += 1) bytes[i] = Math.floor(random() * 256) & (i % 7 ? 0xff : 0);
    const target = `assets/image${Math.floor(random() * 40)}.png`;
    files.set(target, { binary: true });
    return [`M 100644 inline ${target}\ndata ${bytes.length}\n`, bytes, "\n"];
  }

  // Every contributor commits once on the first-parent chain, in a shuffled order, and
  // some return: a long tail of small contributors behind a few large ones.
  const order = people.map((_, k) => k);
  for (let i = order.length - 1; i > 0; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [order[i], order[j]] = [order[j], order[i]];
  }
  const authors = [...order, ...Array.from({ length: extraCommits }, () => Math.floor(random() ** 3 * people.length))];

  let mergeSerial = 0;
  for (const [n, index] of authors.entries()) {
    let who = people[index];
    if (who.email && index % 23 === 7 && n % 2 === 1) who = aliasOf(who);
    if (n === 10) {
      // A submodule: its entry in .gitmodules and a commit link in the tree.
      const modules = `[submodule "vendor/lib"]\n\tpath = vendor/lib\n\turl = https://example.com/lib.git\n`;
      lastMain = commit(
        "main",
        who,
        "Add the vendored library",
        [
          `M 100644 inline .gitmodules\ndata ${Buffer.byteLength(modules)}\n${modules}\n`,
          `M 160000 ${"1234567890abcdef".repeat(3).slice(0, 40)} vendor/lib\n`,
        ],
        lastMain ? { from: lastMain } : {},
      );
      firstParent += 1;
      continue;
    }
    if (n > 20 && n % 29 === 0) {
      // A topic branch of two commits by others, merged by this contributor: on the
      // first-parent chain only the merge counts, with the branch's lines.
      mergeSerial += 1;
      const branch = `topic${mergeSerial}`;
      const topicFile = `topics/topic${mergeSerial}.md`;
      const topicText = textOf(LANGUAGES[5], 0, 5 + (mergeSerial % 20));
      let tip = commit(
        branch,
        people[(index + 1) % people.length],
        `Start ${branch}`,
        [`M 100644 inline ${topicFile}\ndata ${Buffer.byteLength(topicText)}\n${topicText}\n`],
        { from: lastMain },
      );
      tip = commit(branch, people[(index + 2) % people.length], `Polish ${branch}`, [], { from: tip });
      lastMain = commit(
        "main",
        who,
        `Merge ${branch}`,
        [`M 100644 inline ${topicFile}\ndata ${Buffer.byteLength(topicText)}\n${topicText}\n`],
        { from: lastMain, merge: tip },
      );
      firstParent += 1;
      continue;
    }
    lastMain = commit("main", who, `Change ${n + 1}`, changeOps(), lastMain ? { from: lastMain } : {});
    firstParent += 1;
  }

  mkdirSync(dir, { recursive: true });
  const git = (args, input) =>
    execFileSync("git", args, {
      cwd: dir,
      input,
      env: {
        ...process.env,
        GIT_CONFIG_NOSYSTEM: "1",
        GIT_CONFIG_GLOBAL: "/dev/null",
      },
      stdio: [input ? "pipe" : "ignore", "pipe", "pipe"],
      maxBuffer: 1 << 28,
    });
  git(["init", "-q", "-b", "main"]);
  git(["fast-import", "--quiet"], Buffer.concat(chunks));
  git(["checkout", "-q", "-f", "main"]);

  const keys = new Set(authors.map((index) => contributorKey(people[index])));
  return {
    dir,
    contributors: keys.size,
    firstParentCommits: firstParent,
    people,
  };
}
