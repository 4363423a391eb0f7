// What an entry write did to the store's entries and running entry, taken
// from the core's answers, not worked out again here: the written row as the
// command answered it, and the rows read back after it. Besides its own row
// a write can change only rows whose state goes with the clock, the running
// ones, so the store reads back the running entry and the rows at each
// running row's start, and puts what the core answered in place of what it
// held.
import type { TimeEntry } from "../api/types";
import { spansOf, type Span } from "./dayTotalsPatch";
import { entryWindow, type EntryRange } from "./entryWindow";

export interface Held {
  entries: readonly TimeEntry[];
  running: TimeEntry | null;
  entryRange: EntryRange | null;
}

/** The row a write named: its answer (null once deleted), and whether it is new. */
export interface Written {
  id: string;
  row: TimeEntry | null;
  created: boolean;
}

/** What was read back after the write. */
export interface ReadBack {
  running: TimeEntry | null;
  // The rows starting at each start read.
  at: { start: string; rows: TimeEntry[] }[];
}

export interface EntryPatch {
  entries: TimeEntry[];
  running: TimeEntry | null;
  // Finished entries changed: the figures read from the whole history can differ.
  totalsChanged: boolean;
  // The times whose days' totals can differ; null when some are not known.
  spans: Span[] | null;
}

// An answer that is not an entry record is not put in place.
export const isEntry = (e: unknown): e is TimeEntry => {
  const x = e as TimeEntry | null;
  return (
    typeof x === "object" && x !== null && typeof x.id === "string" && typeof x.start === "string" &&
    (x.end === null || typeof x.end === "string") && typeof x.created_at === "string"
  );
};

export const isReadBack = (b: ReadBack): boolean =>
  (b.running === null || isEntry(b.running)) && b.at.every((g) => Array.isArray(g.rows) && g.rows.every(isEntry));

/** The starts to read back after a write of `id`: those of the other running rows the store holds. */
export function runningStarts(s: Held, id: string): string[] {
  const out = new Set<string>();
  for (const e of s.entries) if (e.end === null && e.id !== id) out.add(e.start);
  if (s.running && s.running.id !== id) out.add(s.running.start);
  return [...out];
}

// Timestamps are canonical UTC texts, ordered as text (as the core compares them).
const inRange = (r: EntryRange, e: TimeEntry) => r.from <= e.start && e.start <= r.to;

const sameFigures = (a: TimeEntry, b: TimeEntry) =>
  a.start === b.start && a.end === b.end && a.project_id === b.project_id && a.billable === b.billable;

/**
 * `list` (newest start first) with `row` in place: where it was when its
 * start is unchanged, else before the entries of the same or an earlier
 * start, and left out when its start lies outside `range`.
 */
function place(list: TimeEntry[], row: TimeEntry, range: EntryRange): TimeEntry[] {
  const was = list.findIndex((x) => x.id === row.id);
  if (was >= 0 && list[was].start === row.start) {
    list[was] = row;
    return list;
  }
  if (was >= 0) list.splice(was, 1);
  if (!inRange(range, row)) return list;
  const at = list.findIndex((x) => x.start <= row.start);
  list.splice(at < 0 ? list.length : at, 0, row);
  return list;
}

/**
 * The store's entries and running entry with the answers in place. Null
 * when a row falls between the loaded range and the one a reload would ask
 * for now: the window is then read again.
 */
export function applyAnswers(s: Held, w: Written, back: ReadBack, now = new Date()): EntryPatch | null {
  if (!s.entryRange) return null;
  const range = s.entryRange;
  const window = entryWindow(now);
  const fresh = new Map<string, TimeEntry>();
  if (w.row) fresh.set(w.row.id, w.row);
  for (const g of back.at) for (const r of g.rows) fresh.set(r.id, r);
  if (back.running) fresh.set(back.running.id, back.running);
  for (const r of fresh.values()) if (!inRange(range, r) && inRange(window, r)) return null;

  // Rows held at a start read back that the core no longer has there are gone.
  const readStarts = new Set(back.at.map((g) => g.start));
  const gone = (e: TimeEntry) => (e.id === w.id && !w.row) || (readStarts.has(e.start) && !fresh.has(e.id));
  const touched = new Set<string>([w.id, ...fresh.keys()]);
  let list: TimeEntry[] = [];
  for (const e of s.entries) {
    if (gone(e)) touched.add(e.id);
    else list.push(e);
  }
  for (const r of fresh.values()) list = place(list, r, range);

  const held = (id: string) => s.entries.find((x) => x.id === id) ?? (s.running?.id === id ? s.running : undefined);
  let changed = false;
  let spans: Span[] | null = [];
  for (const id of touched) {
    const before = held(id);
    const after = fresh.get(id) ?? null;
    if (!before) {
      // New to the store: a created row, or a running one (no figure has it
      // yet); any other was held nowhere, so what it was is not known.
      if (!after || after.end === null) continue;
      changed = true;
      if (w.created && id === w.id) spans = spans && concat(spans, spansOf(after));
      else spans = null;
      continue;
    }
    if (before.end === null && (!after || after.end === null)) continue;
    if (after && sameFigures(before, after)) continue;
    changed = true;
    spans = spans && concat(spans, after ? spansOf(before, after) : spansOf(before));
  }
  return { entries: list, running: back.running, totalsChanged: changed, spans };
}

const concat = (a: Span[], b: Span[] | null): Span[] | null => (b ? [...a, ...b] : null);
