// Day arithmetic on "YYYY-MM-DD" dates in UTC.

const DAY_MS = 86_400_000;

/** Days since 1970-01-01 of a "YYYY-MM-DD" date; a missing month or day counts as 1. */
export function dayNumber(date: string): number {
  const [year, month, day] = date.split("-");
  const part = (text: string | undefined) => (text === undefined || text === "" ? 1 : Number(text));
  return Math.floor(Date.UTC(Number(year), part(month) - 1, part(day)) / DAY_MS);
}

/** "YYYY-MM-DD" of a day number. */
export function dayString(day: number): string {
  return new Date(day * DAY_MS).toISOString().slice(0, 10);
}

/** The Monday that starts the week of the given day number, as "YYYY-MM-DD". */
export function weekStart(day: number): string {
  const weekday = (new Date(day * DAY_MS).getUTCDay() + 6) % 7;
  return dayString(day - weekday);
}
