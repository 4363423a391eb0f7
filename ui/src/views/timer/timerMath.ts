// Figures of the timer view: today's total, this week's total against the
// goal, and the entry window grouped by the local day of each start.
import { localDayKey, overlapSeconds, secondsFrom, startOfDay, startOfNextDay, weekStart, type Interval } from "../../format/dates";
import { entryTimes } from "../../format/entryTimes";
import { formatDuration } from "../../format/format";

export type TimedEntry = Interval;

// What today's and this week's totals add up from finished entries, fixed
// for an entry list and a local day: worked out once, so that a running
// timer's tick of a long list sums the running entries only.
export interface DayBase {
  dayFrom: number;
  dayTo: number;
  monday: number;
  finishedToday: number;
  finishedWeek: number;
  unfinished: readonly TimedEntry[];
}

export function dayBase(entries: readonly TimedEntry[], nowMs: number): DayBase {
  const day = startOfDay(new Date(nowMs));
  const dayFrom = day.getTime();
  const dayTo = startOfNextDay(day).getTime();
  const monday = weekStart(new Date(nowMs));
  const weekTo = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 7).getTime();
  let finishedToday = 0;
  let finishedWeek = 0;
  const unfinished: TimedEntry[] = [];
  for (const e of entries) {
    if (!e.end) {
      unfinished.push(e);
      continue;
    }
    const { start, end } = entryTimes(e);
    finishedToday += overlapSeconds(start, end, dayFrom, dayTo);
    finishedWeek += overlapSeconds(start, end, monday.getTime(), weekTo);
  }
  return { dayFrom, dayTo, monday: monday.getTime(), finishedToday, finishedWeek, unfinished };
}

// Time of the entries inside the local day of nowMs (the base's day); a
// running entry counts up to now.
export function todayFrom(base: DayBase, nowMs: number): number {
  let sum = base.finishedToday;
  for (const e of base.unfinished) sum += overlapSeconds(Date.parse(e.start), nowMs, base.dayFrom, base.dayTo);
  return sum;
}

// Finished time of this Monday-to-Monday week plus the running entry's part
// up to now.
export function weekFrom(base: DayBase, running: TimedEntry | null, nowMs: number): number {
  const live = running ? overlapSeconds(Date.parse(running.start), nowMs, base.monday, nowMs) : 0;
  return base.finishedWeek + live;
}

export function todaySeconds(entries: readonly TimedEntry[], nowMs: number): number {
  return todayFrom(dayBase(entries, nowMs), nowMs);
}

export function weekTotal(entries: readonly TimedEntry[], running: TimedEntry | null, nowMs: number): number {
  return weekFrom(dayBase(entries, nowMs), running, nowMs);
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

// What the Today and week tiles show at `nowMs`: the two totals as drawn,
// and the goal meter's drawn width and text (null without a goal).
export interface StripFigures {
  today: string;
  week: string;
  goal: { width: number; text: string } | null;
}

export function stripFigures(
  base: DayBase,
  running: TimedEntry | null,
  nowMs: number,
  goalHours: number,
): StripFigures {
  const week = weekFrom(base, running, nowMs);
  const goal = weekGoal(week, goalHours);
  return {
    today: formatDuration(todayFrom(base, nowMs)),
    week: formatDuration(week),
    goal: goal && { width: meterWidth(goal.percent), text: goal.text },
  };
}

export interface DayGroup<E extends TimedEntry> {
  key: string;
  seconds: number;
  entries: E[];
}

// Groups in store order (newest start first), newest day first; a running
// entry adds nothing to its day, and an entry across midnight counts whole
// on its start day.
//
// The local date of each start cost the engine more than the rest of a
// start's or stop's redraw on a long window: a list in start order crosses
// a day boundary once per day, so the day of the last start is kept and a
// start inside it takes its key.
export function dayGroups<E extends TimedEntry>(entries: readonly E[]): DayGroup<E>[] {
  const byKey = new Map<string, DayGroup<E>>();
  let dayFrom = 0;
  let dayTo = 0;
  let key = "";
  for (const e of entries) {
    const { start, end } = entryTimes(e);
    if (!(start >= dayFrom && start < dayTo)) {
      const d = new Date(start);
      key = localDayKey(d);
      const day = startOfDay(d);
      dayFrom = day.getTime();
      dayTo = startOfNextDay(day).getTime();
    }
    let group = byKey.get(key);
    if (!group) byKey.set(key, (group = { key, seconds: 0, entries: [] }));
    group.entries.push(e);
    if (e.end) group.seconds += secondsFrom(start, end);
  }
  return [...byKey.values()].sort((a, b) => (a.key < b.key ? 1 : a.key > b.key ? -1 : 0));
}

// How many entries of each group (newest first) to draw so that `rows`
// entries show: a day holding more is cut there and drawn on later, so a
// busy day is never hundreds of rows at once; all of them when they hold fewer.
export function rowsToDraw(groups: readonly DayGroup<TimedEntry>[], rows: number): number[] {
  const counts: number[] = [];
  let left = rows;
  for (const g of groups) {
    if (left <= 0) break;
    const n = Math.min(g.entries.length, left);
    counts.push(n);
    left -= n;
  }
  return counts;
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

// The width of the timer bar's clock box for its text: the 118 px the bar
// was laid out around, which holds "HH:MM:SS", and one `ch` (at least a
// tabular digit) for each character beyond, so that it changes only when
// the text's length does.
export function clockWidth(text: string): string {
  return `calc(118px + ${Math.max(0, text.length - 8)}ch)`;
}
