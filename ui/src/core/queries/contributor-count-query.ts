// The contributor count of the current project, which decides whether the
// contributors tab may be used.
import { useEffect, useState } from "react";
import { getContributorCount } from "@/core/commands";

const asCount = (answer: unknown): number => (typeof answer === "number" && Number.isFinite(answer) ? answer : 0);

/**
 * 0 without git history or path; otherwise `get_contributor_count` of the folder
 * (0 on failure, and 0 while the answer is awaited). An answer that arrives after the
 * project or its git state changed belongs to another project and is dropped.
 */
export function useContributorCount(projectPath: string, hasGit: boolean, fetchCount = getContributorCount): number {
  const [state, setState] = useState({ key: "", count: 0 });
  const key = hasGit && projectPath ? projectPath : "";
  useEffect(() => {
    if (!key) return;
    let current = true;
    fetchCount(key).then(
      (answer) => current && setState({ key, count: asCount(answer) }),
      () => current && setState({ key, count: 0 }),
    );
    return () => {
      current = false;
    };
  }, [key, fetchCount]);
  return key && state.key === key ? state.count : 0;
}
