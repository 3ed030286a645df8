import { FolderOpen } from "lucide-react";
import { Button } from "@/components/ui/button";
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from "@/components/ui/card";
import { useMainContext } from "@/core/main-context";

/** The "dashboard" view. Holds the entry points until the Home HQ dashboard lands here. */
export function HomeView() {
  const { recentProjects, selectAndScan } = useMainContext();
  return (
    <Card data-testid="home-view">
      <CardHeader>
        <CardTitle>Home</CardTitle>
        <CardDescription>
          {recentProjects.length === 0
            ? "No saved project yet."
            : `${recentProjects.length} saved project${recentProjects.length === 1 ? "" : "s"}.`}
        </CardDescription>
      </CardHeader>
      <CardContent>
        <Button onClick={() => void selectAndScan()}>
          <FolderOpen aria-hidden />
          Select Project
        </Button>
      </CardContent>
    </Card>
  );
}
