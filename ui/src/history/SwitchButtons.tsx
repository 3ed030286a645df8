import { cn } from "@/components/ui/cn";

export interface SwitchButtonsProps<T extends string> {
  options: readonly { value: T; label: string }[];
  value: T;
  onChange: (value: T) => void;
  /** Test hook of the group; each button is "{testId}-{value}". */
  testId: string;
}

/** A row of buttons of which one is active (dark with white text). */
export function SwitchButtons<T extends string>({ options, value, onChange, testId }: SwitchButtonsProps<T>) {
  return (
    <div className="inline-flex rounded-md border bg-background p-0.5" role="group" data-testid={testId}>
      {options.map((option) => {
        const active = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            aria-pressed={active}
            data-testid={`${testId}-${option.value}`}
            className={cn(
              "rounded px-3 py-1 text-xs font-medium transition-colors",
              active ? "bg-slate-900 text-white" : "text-slate-600 hover:bg-slate-100",
            )}
            onClick={() => onChange(option.value)}
          >
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
