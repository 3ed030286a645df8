// Folders and git repositories for the tests, written at run time.
import { execFileSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";

/** Writes the files ({relative path: text}) under the folder. */
export function writeFiles(folder, files) {
  for (const [name, text] of Object.entries(files)) {
    mkdirSync(dirname(join(folder, name)), { recursive: true });
    writeFileSync(join(folder, name), text);
  }
}

const git = (folder, args, env = {}) =>
  execFileSync("git", ["-C", folder, ...args], {
    env: {
      ...process.env,
      GIT_CONFIG_NOSYSTEM: "1",
      GIT_CONFIG_GLOBAL: "/dev/null",
      ...env,
    },
    stdio: ["ignore", "pipe", "pipe"],
  });

/**
 * A repository whose history is the given commits, in order, each
 * `{ author: [name, email], date: 'YYYY-MM-DD', files: {path: text} }`.
 */
export function makeRepository(folder, commits) {
  mkdirSync(folder, { recursive: true });
  git(folder, ["init", "-q", "-b", "main"]);
  for (const [
    i,
    {
      author: [name, email],
      date,
      files,
    },
  ] of commits.entries()) {
    writeFiles(folder, files);
    git(folder, ["add", "-A"]);
    const when = `${date ?? "2024-01-01"}T12:00:00Z`;
    git(folder, ["commit", "-q", "-m", `commit ${i + 1}`], {
      GIT_AUTHOR_NAME: name,
      GIT_AUTHOR_EMAIL: email,
      GIT_AUTHOR_DATE: when,
      GIT_COMMITTER_NAME: name,
      GIT_COMMITTER_EMAIL: email,
      GIT_COMMITTER_DATE: when,
    });
  }
  return folder;
}
