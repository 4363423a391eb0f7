// Which day the review is about, and that day's bounds.
import { localDayKey } from "../format/dates";

/** Today's key from the review hour on, yesterday's before it. */
export function reviewDayKey(now: Date, hour: number): string {
  if (now.getHours() >= hour) return localDayKey(now);
  return localDayKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - 1));
}

export interface DayBounds {
  fromMs: number;
  toMs: number;
}

/** From the local midnight that starts the day to the next one, but not past now. */
export function reviewDayBounds(day: string, now: Date): DayBounds {
  const [y, m, d] = day.split("-").map((p) => Number.parseInt(p, 10));
  const fromMs = new Date(y, m - 1, d).getTime();
  const nextMs = new Date(y, m - 1, d + 1).getTime();
  return { fromMs, toMs: Math.min(nextMs, now.getTime()) };
}
