// Number formats with en-US conventions, shared by every screen and report.

const grouped = new Intl.NumberFormat("en-US", { maximumFractionDigits: 3 });
const oneDecimalGrouped = new Intl.NumberFormat("en-US", { minimumFractionDigits: 1, maximumFractionDigits: 1 });

/** Thousands separators and at most three fraction digits (1,234.568; 42). */
export const formatGrouped = (value: number): string => grouped.format(value);

/** Rounded to an integer, then grouped. */
export const formatWhole = (value: number): string => grouped.format(Math.round(value) || 0);

/** Rounded, never below 0, then grouped. */
export const formatWholeNonNegative = (value: number): string => grouped.format(Math.max(0, Math.round(value)));

/** Grouped with exactly one fraction digit (1,234.5; 3.0). */
export const formatOneDecimalGrouped = (value: number): string => oneDecimalGrouped.format(value);

/** Fixed notation with exactly one fraction digit, no separators (1234.5). */
export const formatOneDecimal = (value: number): string => value.toFixed(1);

/** One decimal and a percent sign (12.5%). */
export const formatPercent = (value: number): string => `${formatOneDecimal(value)}%`;
