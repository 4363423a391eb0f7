// Numbers behind the report charts: arcs, spokes, slices, bar heights and
// which labels are drawn. Kept apart from the components so they can be
// checked without a page.
import { hourLabel, type HeatmapWeek, type HourWindow } from "../format/dates";
import { formatDuration } from "../format/format";

// Goal ring.
export const RING_SIZE = 148;
export const RING_STROKE = 11;
export const RING_RADIUS = (RING_SIZE - RING_STROKE) / 2;
export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

export function ringProgress(seconds: number, goalHours: number): number {
  return goalHours > 0 ? Math.min(1, seconds / (goalHours * 3600)) : 0;
}

export function ringDashOffset(progress: number): number {
  return RING_CIRCUMFERENCE * (1 - progress);
}

// The goal editor's text as a goal, or null when it is to be dropped.
export function parseGoal(text: string): number | null {
  const n = Math.round(Number(text));
  if (!Number.isFinite(n) || n < 0 || n > 168) return null;
  return n === 0 ? 0 : n; // no negative zero from "-0.4"
}

// Bar lists: a row's share of the longest, in percent.
export function barPercent(seconds: number, max: number): number {
  return max > 0 ? (seconds / max) * 100 : 0;
}

// Days chart.
export function segmentHeight(seconds: number, maxDay: number): number {
  return maxDay > 0 ? Math.max(2, (seconds / maxDay) * 100) : 0;
}

export function shortDayLabel(key: string): string {
  const [, m, d] = key.split("-").map(Number);
  return `${m}/${d}`;
}

// Long ranges label every fifth column and today's.
export function dayLabelShown(index: number, count: number, isToday: boolean): boolean {
  return count <= 14 || index % 5 === 0 || isToday;
}

// Rhythm dial.
export const DIAL_SIZE = 230;
export const DIAL_CENTER = 115;
export const DIAL_INNER = 44;
export const DIAL_GOLD = "#f59e0b";

export interface Spoke {
  hour: number;
  x1: number;
  y1: number;
  x2: number;
  y2: number;
  golden: boolean;
  opacity: number;
  title: string;
}

function polar(hour: number, radius: number): { x: number; y: number } {
  const a = ((hour / 24) * 360 - 90) * (Math.PI / 180);
  return { x: DIAL_CENTER + radius * Math.cos(a), y: DIAL_CENTER + radius * Math.sin(a) };
}

export function dialSpokes(bins: number[], golden: HourWindow | null): Spoke[] {
  const peak = Math.max(...bins, 1);
  return bins.map((bin, hour) => {
    const share = bin / peak;
    const length = bin > 0 ? 6 + share * 46 : 2.5;
    const a = polar(hour, DIAL_INNER);
    const b = polar(hour, DIAL_INNER + length);
    return {
      hour,
      x1: a.x,
      y1: a.y,
      x2: b.x,
      y2: b.y,
      golden: golden !== null && golden.hours.includes(hour),
      opacity: bin > 0 ? 0.35 + share * 0.65 : 0.16,
      title: hourLabel(hour) + " · " + formatDuration(Math.round(bin)),
    };
  });
}

export const DIAL_TICKS: ReadonlyArray<{ label: string; x: number; y: number }> = [
  ["12a", 0],
  ["6a", 6],
  ["12p", 12],
  ["6p", 18],
].map(([label, hour]) => ({ label: label as string, ...polar(hour as number, 110) }));

// Project donut.
export const DONUT_SIZE = 168;
export const DONUT_RADIUS = 76;
export const DONUT_STROKE = 16;
export const DONUT_CIRCUMFERENCE = 2 * Math.PI * DONUT_RADIUS;
export const OTHER_COLOR = "#c3c8d8";

export interface Slice {
  name: string;
  color: string;
  seconds: number;
  visible: number;
  gap: number;
  offset: number;
}

export function donutSlices(
  rows: ReadonlyArray<{ name: string; color: string; seconds: number }>,
  totalSeconds: number,
): Slice[] {
  const parts = rows.slice(0, 6).map((r) => ({ name: r.name, color: r.color, seconds: r.seconds }));
  const rest = rows.slice(6).reduce((s, r) => s + r.seconds, 0);
  if (rest > 0) parts.push({ name: "Other", color: OTHER_COLOR, seconds: rest });
  const C = DONUT_CIRCUMFERENCE;
  let before = 0;
  return parts.map((p) => {
    const fraction = totalSeconds > 0 ? p.seconds / totalSeconds : 0;
    const visible = Math.max(0, fraction * C - 2.5);
    const slice = { ...p, visible, gap: C - visible, offset: -before };
    before += fraction * C;
    return slice;
  });
}

// Year heatmap: month labels on grid columns (the first column holds the
// weekday names). A label closer than three weeks to the previous candidate
// is dropped, whether or not that candidate was drawn.
export function heatmapMonthLabels(weeks: HeatmapWeek[], monthName: (d: Date) => string): { column: number; label: string }[] {
  const candidates: { index: number; monday: Date }[] = [];
  weeks.forEach((w, i) => {
    const prev = weeks[i - 1]?.monday;
    if (!prev || prev.getMonth() !== w.monday.getMonth() || prev.getFullYear() !== w.monday.getFullYear()) {
      candidates.push({ index: i, monday: w.monday });
    }
  });
  return candidates
    .filter((c, k) => k === 0 || c.index - candidates[k - 1].index >= 3)
    .map((c) => ({ column: c.index + 2, label: monthName(c.monday) }));
}

export function maxSeconds(totals: ReadonlyArray<{ seconds: number }>): number {
  return totals.reduce((m, t) => Math.max(m, t.seconds), 0);
}
