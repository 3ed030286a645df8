// Builds small git repositories with chosen authors and dates for tests that read
// a project's history.
//
//   makeRepository(dir, [
//     { date: '2024-01-01T10:00:00Z', author: { name: 'Ada', email: 'ada@example.com' },
//       files: { 'main.py': 'print(1)\n', 'old.go': null } },   // null deletes the file
//   ]);
import { execFileSync } from "node:child_process";
import { mkdirSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

export function makeRepository(dir, commits) {
  mkdirSync(dir, { recursive: true });
  const git = (args, env = {}) =>
    execFileSync("git", args, {
      cwd: dir,
      env: {
        ...process.env,
        GIT_CONFIG_NOSYSTEM: "1",
        GIT_CONFIG_GLOBAL: "/dev/null",
        ...env,
      },
      stdio: ["ignore", "pipe", "pipe"],
    });
  git(["init", "-q", "-b", "main"]);
  for (const [i, commit] of commits.entries()) {
    for (const [path, contents] of Object.entries(commit.files)) {
      const file = join(dir, path);
      if (contents === null) {
        rmSync(file);
      } else {
        mkdirSync(dirname(file), { recursive: true });
        writeFileSync(file, contents);
      }
    }
    git(["add", "-A"]);
    const { name, email } = commit.author;
    git(["commit", "-q", "--allow-empty", "-m", commit.message ?? `change ${i + 1}`], {
      GIT_AUTHOR_NAME: name,
      GIT_AUTHOR_EMAIL: email,
      GIT_AUTHOR_DATE: commit.date,
      GIT_COMMITTER_NAME: name,
      GIT_COMMITTER_EMAIL: email || "nobody@example.com",
      GIT_COMMITTER_DATE: commit.date,
    });
  }
  return dir;
}

/** `count` numbered lines of text in a file's own comment-free style. */
export const codeLines = (prefix, count, from = 0) =>
  Array.from({ length: count }, (_, i) => `${prefix}${from + i}\n`).join("");
