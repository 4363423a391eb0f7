// The recap of the last complete week (Monday to Sunday) and the records
// it set, computed from the store's entry window.
import type { AllTimeStats, TimeEntry } from "../api/types";
import { keyAtNoon, localDayKey, overlapSeconds, splitByDay, startOfDay, startOfNextDay, weekStart } from "../format/dates";
import { entryTimes } from "../format/entryTimes";
import { formatDuration } from "../format/format";

export const DEEP_WORK_SECONDS = 3000;

export interface Recap {
  lastMonday: Date;
  total: number;
  prevTotal: number;
  bestDay: { key: string; seconds: number } | null;
  deepShare: number;
  lastWeekKey: string;
  thisWeekKey: string;
}

export function computeRecap(entries: TimeEntry[], now: Date): Recap | null {
  const thisMonday = weekStart(now);
  const lastMonday = new Date(thisMonday.getFullYear(), thisMonday.getMonth(), thisMonday.getDate() - 7);
  const prevMonday = new Date(thisMonday.getFullYear(), thisMonday.getMonth(), thisMonday.getDate() - 14);
  const prevLo = prevMonday.getTime();
  const lo = lastMonday.getTime();
  const hi = thisMonday.getTime();
  // The card is drawn again at every start and stop: each finished entry's
  // times are read once, and only the two weeks' entries are kept and sorted.
  const spans: { start: number; end: number }[] = [];
  for (const e of entries) {
    if (!e.end) continue;
    const { start, end } = entryTimes(e);
    if (overlapSeconds(start, end, prevLo, hi) > 0) spans.push({ start, end });
  }
  let total = 0;
  let prevTotal = 0;
  for (const x of spans) {
    total += overlapSeconds(x.start, x.end, lo, hi);
    prevTotal += overlapSeconds(x.start, x.end, prevLo, lo);
  }
  if (total <= 0) return null;

  // Newest start first; ties between days go to the day reached first.
  spans.sort((a, b) => b.start - a.start);
  const days = new Map<string, number>();
  const add = (day: string, seconds: number) => days.set(day, (days.get(day) ?? 0) + seconds);
  // Most entries begin and end inside the day of the one before: its local
  // day is kept, and only other entries are split day by day.
  let day = { from: 0, to: 0, key: "" };
  let deep = 0;
  for (const { start, end } of spans) {
    const s = overlapSeconds(start, end, lo, hi);
    if (s <= 0) continue;
    if (s >= DEEP_WORK_SECONDS) deep += s;
    const from = Math.max(start, lo);
    const to = Math.min(end, hi);
    if (from >= day.from && to <= day.to) {
      add(day.key, Math.floor((to - from) / 1000));
      continue;
    }
    const slices = splitByDay(from, to);
    for (const slice of slices) add(slice.day, slice.seconds);
    if (slices.length === 1) {
      const d = startOfDay(new Date(from));
      day = { from: d.getTime(), to: startOfNextDay(d).getTime(), key: slices[0].day };
    }
  }
  let bestDay: Recap["bestDay"] = null;
  for (const [key, seconds] of days) {
    if (!bestDay || seconds > bestDay.seconds) bestDay = { key, seconds };
  }
  return {
    lastMonday,
    total,
    prevTotal,
    bestDay,
    deepShare: deep / total,
    lastWeekKey: localDayKey(lastMonday),
    thisWeekKey: localDayKey(thisMonday),
  };
}

export function goalPercent(total: number, goalHours: number): number | null {
  return goalHours > 0 ? Math.round((total / (goalHours * 3600)) * 100) : null;
}

export function recapTrend(r: Recap): number | null {
  return r.prevTotal > 0 ? Math.round(((r.total - r.prevTotal) / r.prevTotal) * 100) : null;
}

export function recapRecords(r: Recap, stats: AllTimeStats | null): string[] {
  if (!stats) return [];
  const inLastWeek = (key: string | null | undefined) => !!key && key >= r.lastWeekKey && key < r.thisWeekKey;
  const out: string[] = [];
  if (stats.best_day && inLastWeek(stats.best_day.day)) {
    out.push(`best day ever (${formatDuration(stats.best_day.seconds)})`);
  }
  if (stats.best_week && stats.best_week.day === r.lastWeekKey) {
    out.push(`best week ever (${formatDuration(stats.best_week.seconds)})`);
  }
  if (inLastWeek(stats.longest_session_day)) {
    out.push(`longest session ever (${formatDuration(stats.longest_session_seconds)})`);
  }
  return out;
}

export function longWeekday(key: string): string {
  return keyAtNoon(key).toLocaleDateString(undefined, { weekday: "long" });
}

export function shortMonthDay(d: Date): string {
  return d.toLocaleDateString(undefined, { month: "short", day: "numeric" });
}

// A dismissal lasts for the week it was made in.
export function recapDue(r: Recap | null, dismissedWeek: string | null): r is Recap {
  return r !== null && dismissedWeek !== r.thisWeekKey;
}
