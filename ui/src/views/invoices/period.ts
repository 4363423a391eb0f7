// Billing periods in local time: whole calendar months or a span of days.
import { localDayKey } from "../../format/dates";

export type PeriodKey = "month" | "lastMonth" | "custom";

export const PERIOD_LABELS: Record<PeriodKey, string> = {
  month: "This month",
  lastMonth: "Last month",
  custom: "Custom…",
};

export interface Bounds {
  from: Date;
  to: Date;
}

// From the 1st at 00:00:00.000 to the last day at 23:59:59.999; month may
// run past either end of the year (Date carries it).
export function monthBounds(year: number, month: number): Bounds {
  return {
    from: new Date(year, month, 1, 0, 0, 0, 0),
    to: new Date(year, month + 1, 0, 23, 59, 59, 999),
  };
}

const DAY_KEY = /^(\d{4})-(\d{2})-(\d{2})$/;

// The local day a YYYY-MM-DD key names at the given time of day; an Invalid
// Date for anything else, so that converting it fails.
export function dayAt(key: string, h: number, mi: number, s: number, ms: number): Date {
  const m = DAY_KEY.exec(key);
  if (!m) return new Date(NaN);
  const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), h, mi, s, ms);
  return localDayKey(d) === key ? d : new Date(NaN);
}

export const isDayKey = (key: string) => !Number.isNaN(dayAt(key, 12, 0, 0, 0).getTime());

export function periodBounds(period: PeriodKey, fromKey: string, toKey: string, now: Date): Bounds {
  if (period === "month") return monthBounds(now.getFullYear(), now.getMonth());
  if (period === "lastMonth") return monthBounds(now.getFullYear(), now.getMonth() - 1);
  return { from: dayAt(fromKey, 0, 0, 0, 0), to: dayAt(toKey, 23, 59, 59, 999) };
}

// The first and last day keys of the current month (the custom fields' start).
export function currentMonthKeys(now: Date): { from: string; to: string } {
  const b = monthBounds(now.getFullYear(), now.getMonth());
  return { from: localDayKey(b.from), to: localDayKey(b.to) };
}
