// Spacing of category-axis labels: labels at least a set gap apart, with the first
// and the last label of the visible range always shown.

/** The smallest gap, in pixels, between two neighbouring axis labels. */
export const MIN_LABEL_GAP_PX = 24;

/** Width of a label of 12 px text, in pixels (digits and "#", "-" run about 0.6 em). */
export const estimateLabelWidth = (text: string, fontSize = 12): number => text.length * fontSize * 0.6;

/**
 * How many categories a label step spans so that labels of `labelWidth` px stand at
 * least `minGap` px apart when `count` categories share `plotWidth` px.
 */
export function labelStep(count: number, plotWidth: number, labelWidth: number, minGap = MIN_LABEL_GAP_PX): number {
  if (count <= 1 || !(plotWidth > 0)) return 1;
  return Math.max(1, Math.ceil((labelWidth + minGap) / (plotWidth / count)));
}

/**
 * Which category indices carry a label within the visible range first..last: every
 * `step`-th from the first, and the last; a regular label too close to the last gives way.
 */
export function labelShown(first: number, last: number, step: number): (index: number) => boolean {
  return (index) => {
    if (index === first || index === last) return true;
    if (index < first || index > last) return false;
    return (index - first) % step === 0 && last - index >= step;
  };
}

/** The shown indices of a range (for tests and for reading the axis outside a chart). */
export function shownLabels(first: number, last: number, step: number): number[] {
  const shown = labelShown(first, last, step);
  const indices: number[] = [];
  for (let i = first; i <= last; i++) if (shown(i)) indices.push(i);
  return indices;
}

/**
 * Tick values for a numeric axis that only shows values present in the data: from
 * the smallest, each next value at least a label and the gap further on, and the
 * largest always (a tick too close to it gives way).
 */
export function valueTicks(
  values: readonly number[],
  plotWidth: number,
  labelWidth: number,
  minGap = MIN_LABEL_GAP_PX,
): number[] {
  const distinct = [...new Set(values.filter(Number.isFinite))].sort((a, b) => a - b);
  if (distinct.length <= 1) return distinct;
  const min = distinct[0];
  const max = distinct[distinct.length - 1];
  const spacing = plotWidth > 0 ? ((labelWidth + minGap) * (max - min)) / plotWidth : 0;
  const ticks = [min];
  for (const value of distinct) if (value - ticks[ticks.length - 1] >= spacing) ticks.push(value);
  if (ticks[ticks.length - 1] !== max) {
    while (ticks.length > 1 && max - ticks[ticks.length - 1] < spacing) ticks.pop();
    ticks.push(max);
  }
  return ticks;
}
