// The span of entries the store holds: from 90 calendar days before now to
// one calendar day after it, both at the same local wall-clock time.
import { addDays } from "../format/dates";

export interface EntryRange {
  from: string;
  to: string;
}

export const WINDOW_DAYS = 90;

// The first load reads only the newest part of the window, enough for the
// timer view's first frame (this week, the recapped week and the one it is
// compared with), and the older days after that frame is painted: on a long
// history most of the window's rows are older, and a launch would wait for them.
export const NEAR_DAYS = 21;

export function entryWindow(now: Date = new Date(), days = WINDOW_DAYS): EntryRange {
  return { from: addDays(now, -days).toISOString(), to: addDays(now, 1).toISOString() };
}

// Entries are listed by their start; a view that wants the time inside a
// range also asks for entries that began up to this long before it.
export const LEAD_MS = 7 * 86_400_000;

// Whether entries loaded for `range` hold every entry starting in [fromMs, toMs].
export function rangeCovers(range: EntryRange | null, fromMs: number, toMs: number): boolean {
  if (!range) return false;
  return Date.parse(range.from) <= fromMs && toMs <= Date.parse(range.to);
}
