// Figures of the timer view: today's total, this week's total against the
// goal, and the entry window grouped by the local day of each start.
import {
  dateKeyOf,
  elapsedSeconds,
  overlapSeconds,
  startOfDay,
  trackedSecondsBetween,
  weekStart,
  type Interval,
} from "../../format";

export type TimedEntry = Interval;

// Time of the entries inside the local day of nowMs; a running entry counts
// up to now.
export function todaySeconds(entries: readonly TimedEntry[], nowMs: number): number {
  const day = startOfDay(new Date(nowMs));
  const from = day.getTime();
  const to = new Date(day.getFullYear(), day.getMonth(), day.getDate() + 1).getTime();
  let sum = 0;
  for (const e of entries) {
    sum += overlapSeconds(Date.parse(e.start), e.end ? Date.parse(e.end) : nowMs, from, to);
  }
  return sum;
}

// Finished time of this Monday-to-Monday week plus the running entry's part
// up to now.
export function weekTotal(entries: readonly TimedEntry[], running: TimedEntry | null, nowMs: number): number {
  const monday = weekStart(new Date(nowMs));
  const nextMonday = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 7);
  const finished = trackedSecondsBetween([...entries], monday, nextMonday);
  const live = running ? overlapSeconds(Date.parse(running.start), nowMs, monday.getTime(), nowMs) : 0;
  return finished + live;
}

// The goal meter: width in percent (not rounded) and its text; null when
// there is no goal.
export function weekGoal(totalSeconds: number, goalHours: number): { percent: number; text: string } | null {
  if (!(goalHours > 0)) return null;
  const percent = Math.min(100, (totalSeconds / (goalHours * 3600)) * 100);
  return { percent, text: `${Math.round(percent)}% of your ${goalHours}h goal` };
}

// The drawn width of a meter that a running timer moves every second: in
// half-percent steps (about a pixel), so the meter's grow transition runs
// when the fill visibly moves, not on every tick.
export function meterWidth(percent: number): number {
  return Math.floor(percent * 2) / 2;
}

export interface DayGroup<E extends TimedEntry> {
  key: string;
  seconds: number;
  entries: E[];
}

// Groups in store order (newest start first), newest day first; a running
// entry adds nothing to its day, and an entry across midnight counts whole
// on its start day.
export function dayGroups<E extends TimedEntry>(entries: readonly E[]): DayGroup<E>[] {
  const byKey = new Map<string, DayGroup<E>>();
  for (const e of entries) {
    const key = dateKeyOf(e.start);
    let group = byKey.get(key);
    if (!group) byKey.set(key, (group = { key, seconds: 0, entries: [] }));
    group.entries.push(e);
    if (e.end) group.seconds += elapsedSeconds(e);
  }
  return [...byKey.values()].sort((a, b) => (a.key < b.key ? 1 : a.key > b.key ? -1 : 0));
}

// How many of the groups (newest first) to draw so that at least `rows`
// entries show, whole groups only; all of them when they hold fewer.
export function groupsToDraw(groups: readonly DayGroup<TimedEntry>[], rows: number): number {
  let shown = 0;
  for (let i = 0; i < groups.length; i++) {
    if (shown >= rows) return i;
    shown += groups[i].entries.length;
  }
  return groups.length;
}

// The bar's project as Start sends it: only a project the bar's drop-down
// lists (an active one), else none.
export function startProjectId(
  projectId: string | null,
  projects: readonly { id: string; archived: boolean }[],
): string | null {
  if (!projectId) return null;
  return projects.some((p) => p.id === projectId && !p.archived) ? projectId : null;
}

// The width of the timer bar's clock box for its text: at least what the
// bar was laid out around, else a `ch` per digit (a tabular digit is at
// most that wide) and 0.6 of one per colon, so that it changes only when
// the text's length does.
export function clockWidth(text: string): string {
  let digits = 0;
  for (const c of text) if (c >= "0" && c <= "9") digits++;
  const others = text.length - digits;
  return `max(118px, ${digits + 0.6 * others}ch)`;
}
