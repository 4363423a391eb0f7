// One local day of recorded activity: its bounds, the segments clipped to it
// and the time per application.
import { localDayKey } from "../../format/dates";
import type { ActivitySegment } from "../../api/types";

export interface ShownDay {
  /** Local 00:00:00.000 of the day, ms. */
  from: number;
  /** Local 23:59:59.999 of the day, ms. */
  to: number;
  key: string;
}

/** The day `offset` days from the local date of `now` (0 = today, negative = earlier). */
export function shownDay(offset: number, now: Date): ShownDay {
  const y = now.getFullYear();
  const m = now.getMonth();
  const d = now.getDate() + offset;
  const from = new Date(y, m, d, 0, 0, 0, 0);
  const to = new Date(y, m, d, 23, 59, 59, 999);
  return { from: from.getTime(), to: to.getTime(), key: localDayKey(from) };
}

export interface Clipped {
  startMs: number;
  endMs: number;
  seconds: number;
}

// A segment with an unreadable time clips to NaN bounds and counts 0 seconds.
export function clipSegment(seg: Pick<ActivitySegment, "start" | "end">, from: number, to: number): Clipped {
  const startMs = Math.max(from, Date.parse(seg.start));
  const endMs = Math.min(to, Date.parse(seg.end));
  const seconds = Math.floor((endMs - startMs) / 1000);
  return { startMs, endMs, seconds: Number.isFinite(seconds) ? Math.max(0, seconds) : 0 };
}

export interface AppRow {
  app: string;
  seconds: number;
}

export interface AppSummary {
  rows: AppRow[];
  total: number;
  max: number;
}

/** Clipped seconds per app, largest first; equal sums keep first-appearance order. */
export function appSummary(segments: readonly ActivitySegment[], from: number, to: number): AppSummary {
  const byApp = new Map<string, number>();
  let total = 0;
  for (const seg of segments) {
    const { seconds } = clipSegment(seg, from, to);
    byApp.set(seg.app, (byApp.get(seg.app) ?? 0) + seconds);
    total += seconds;
  }
  const rows = [...byApp].map(([app, seconds]) => ({ app, seconds }));
  rows.sort((a, b) => b.seconds - a.seconds);
  const max = rows.reduce((m, r) => Math.max(m, r.seconds), 0);
  return { rows, total, max };
}
