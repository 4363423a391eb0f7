// The current streak as the whole run of days, however long. The views hold
// about a year of day totals; a run that comes near the first of those days
// is read on from the core's days before it, so a long run is not cut at
// the year and every view counts the same run.
import { useEffect, useState } from "react";
import * as api from "../api/commands";
import type { DayTotal } from "../api/types";
import { useToday } from "../clock/useClock";
import { currentStreak, localDayKey, startOfDay } from "../format/dates";
import { spansBetween } from "./dayTotalsPatch";
import { keepAnswer, keptAnswer } from "./lastAnswer";

// The views' year reaches at least this far back, also in an answer kept
// from a few days before.
const YEAR_HOLDS_DAYS = 360;

const HISTORY_START = "1970-01-01T00:00:00.000Z";

/**
 * The first day of the current run when the run may go on before the
 * loaded days, else null. Its days are whole local days back from today or,
 * when today has no time yet, from yesterday.
 */
export function runStartBeyond(totals: DayTotal[], now: Date = new Date()): Date | null {
  const count = currentStreak(totals, now);
  if (count === 0) return null;
  const today = startOfDay(now);
  const hasToday = totals.some((t) => t.seconds > 0 && t.day === localDayKey(today));
  const first = new Date(today.getFullYear(), today.getMonth(), today.getDate() - (hasToday ? 0 : 1) - (count - 1));
  const limit = new Date(today.getFullYear(), today.getMonth(), today.getDate() - YEAR_HOLDS_DAYS);
  return first <= limit ? first : null;
}

const beforeKey = (first: Date) => "streak:before:" + localDayKey(first);

/**
 * The days before `first` as kept under `stamp`, or under an earlier stamp
 * whose later writes all lie on or after `first`: a start or a stop today
 * cannot change them, and reading them again cost a long run every stop.
 */
function keptBefore(first: Date, stamp: number): DayTotal[] | undefined {
  const k = keptAnswer<DayTotal[]>(beforeKey(first));
  if (!k || k.stamp > stamp) return undefined;
  if (k.stamp === stamp) return k.value;
  const spans = spansBetween(k.stamp, stamp);
  if (!spans || spans.some((s) => s.lo < first.getTime())) return undefined;
  return k.value;
}

/** The streak of the loaded days and the days before `first` (a day's time in either counts). */
const joined = (totals: DayTotal[], earlier: DayTotal[], now: Date) => currentStreak([...earlier, ...totals], now);

/**
 * The streak over `totals` (null while they are not loaded), read on past
 * their first day when the run reaches it; null until that is known. The
 * days before are read once per stamp of the finished entries.
 */
export function useStreak(totals: DayTotal[] | null, stamp: number): number | null {
  const today = useToday();
  const now = new Date();
  const first = totals ? runStartBeyond(totals, now) : null;
  const kept = first ? keptBefore(first, stamp) : undefined;
  const [read, setRead] = useState<{ key: string; stamp: number; days: DayTotal[] } | null>(null);

  const firstMs = first?.getTime() ?? null;
  useEffect(() => {
    if (firstMs === null || kept) return;
    const start = new Date(firstMs);
    const key = beforeKey(start);
    let live = true;
    api.dailyTotals(HISTORY_START, start.toISOString()).then(
      (days) => live && setRead({ key, stamp, days: keepAnswer(key, stamp, days) }),
      // What the loaded days hold is all that is known.
      () => live && setRead({ key, stamp, days: [] }),
    );
    return () => {
      live = false;
    };
  }, [firstMs, stamp, kept, today]);

  if (!totals) return null;
  if (!first) return currentStreak(totals, now);
  if (kept) return joined(totals, kept, now);
  if (read && read.key === beforeKey(first) && read.stamp === stamp) return joined(totals, read.days, now);
  return null;
}
