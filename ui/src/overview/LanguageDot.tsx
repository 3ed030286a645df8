import { cn } from "@/components/ui/cn";

/** A small round mark in a language's colour, before its name. */
export function LanguageDot({ color, className }: { color: string; className?: string }) {
  return (
    <span
      aria-hidden
      className={cn("inline-block size-2.5 shrink-0 rounded-full", className)}
      style={{ backgroundColor: color }}
    />
  );
}
