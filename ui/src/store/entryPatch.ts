// What an entry write did to the store's entries and running entry, worked
// out from the entry the command answered, so that a start, a stop or an
// edit costs no reload of the entry window. Each function mirrors what the
// core's command does to the rows and answers null when the store cannot
// know the outcome; the caller then reloads.
import type { TimeEntry } from "../api/types";
import { spansOf, type Span } from "./dayTotalsPatch";
import { entryWindow, type EntryRange } from "./entryWindow";

export interface EntryState {
  entries: readonly TimeEntry[];
  running: TimeEntry | null;
  // Whether no entry runs in the core other than `running`.
  runningAlone: boolean;
  entryRange: EntryRange | null;
}

export interface EntryPatch {
  entries: TimeEntry[];
  running: TimeEntry | null;
  runningAlone: boolean;
  // Finished entries changed: the day totals, project totals and records
  // read from the whole history can differ.
  totalsChanged: boolean;
  // When they changed: the times whose days' totals can differ, or null
  // when some lie beyond what the store holds.
  spans: Span[] | null;
  // The running entry is not known from the answer and must be asked for.
  askRunning: boolean;
}

// An answer that is not an entry record patches nothing.
const isEntry = (e: unknown): e is TimeEntry => {
  const x = e as TimeEntry | null;
  return (
    typeof x === "object" && x !== null && typeof x.id === "string" && typeof x.start === "string" &&
    (x.end === null || typeof x.end === "string") && typeof x.created_at === "string"
  );
};

// Timestamps are canonical UTC texts, ordered as text (as the core compares them).
const inRange = (r: EntryRange, e: TimeEntry) => r.from <= e.start && e.start <= r.to;

// The store's list without `id`, with `e` put in start order (newest first;
// among equal starts the row stored last comes first, so a new entry goes
// before them and an edit that keeps its start keeps its place) when its
// start lies in the loaded range. Null when the range is no longer the one
// a reload would ask for and `e` falls between them.
function placed(s: EntryState, id: string, e: TimeEntry | null, now: Date): TimeEntry[] | null {
  const range = s.entryRange!;
  const was = s.entries.findIndex((x) => x.id === id);
  if (e && was >= 0 && s.entries[was].start === e.start) {
    const list = s.entries.slice();
    list[was] = e;
    return list;
  }
  const list = s.entries.filter((x) => x.id !== id);
  if (!e) return list;
  if (!inRange(range, e)) return inRange(entryWindow(now), e) ? null : list;
  const at = list.findIndex((x) => x.start <= e.start);
  list.splice(at < 0 ? list.length : at, 0, e);
  return list;
}

// Every running entry other than `except` ended at `now`; one that starts
// later ends at its own start.
function endOthers(list: TimeEntry[], except: string, now: string): TimeEntry[] {
  return list.map((x) =>
    x.end === null && x.id !== except ? { ...x, end: x.start > now ? x.start : now } : x,
  );
}

const somethingRuns = (s: EntryState) => s.running !== null || !s.runningAlone;

// The spans of the running entry ended at `at`, as endOthers ends it; null
// when another runs that the store does not hold.
function endedSpans(s: EntryState, at: string): Span[] | null {
  if (!s.runningAlone) return null;
  if (s.running === null) return [];
  return spansOf({ start: s.running.start, end: s.running.start > at ? s.running.start : at });
}

// The running entry once `id` no longer runs.
function withoutRunning(s: EntryState, id: string): Pick<EntryPatch, "running" | "runningAlone" | "askRunning"> {
  if (s.running !== null && s.running.id !== id) return { running: s.running, runningAlone: s.runningAlone, askRunning: false };
  if (s.runningAlone) return { running: null, runningAlone: true, askRunning: false };
  return { running: null, runningAlone: false, askRunning: true };
}

// start_timer: every running entry ended at the new one's start, which is
// the core's now.
export function afterStart(s: EntryState, started: TimeEntry, now = new Date()): EntryPatch | null {
  if (!s.entryRange || !isEntry(started)) return null;
  const list = placed(s, started.id, started, now);
  if (!list) return null;
  return {
    entries: endOthers(list, started.id, started.start),
    running: started,
    runningAlone: true,
    totalsChanged: somethingRuns(s),
    spans: endedSpans(s, started.start),
    askRunning: false,
  };
}

// stop_timer: the answered entry replaces the stored one.
export function afterStop(s: EntryState, stopped: TimeEntry, now = new Date()): EntryPatch | null {
  if (!s.entryRange || !isEntry(stopped) || stopped.end === null) return null;
  const list = placed(s, stopped.id, stopped, now);
  if (!list) return null;
  return { entries: list, ...withoutRunning(s, stopped.id), totalsChanged: true, spans: spansOf(stopped) };
}

// create_entry: a running one first ends every other running entry at the
// core's now, which is the new entry's created_at.
export function afterCreate(s: EntryState, created: TimeEntry, now = new Date()): EntryPatch | null {
  if (!s.entryRange || !isEntry(created)) return null;
  const list = placed(s, created.id, created, now);
  if (!list) return null;
  if (created.end !== null) {
    return {
      entries: list,
      running: s.running,
      runningAlone: s.runningAlone,
      totalsChanged: true,
      spans: spansOf(created),
      askRunning: false,
    };
  }
  return {
    entries: endOthers(list, created.id, created.created_at),
    running: created,
    runningAlone: true,
    totalsChanged: somethingRuns(s),
    spans: endedSpans(s, created.created_at),
    askRunning: false,
  };
}

const sameFigures = (a: TimeEntry, b: TimeEntry) =>
  a.start === b.start && a.end === b.end && a.project_id === b.project_id && a.billable === b.billable;

// update_entry: one made to run ends the others at a now the answer does not
// carry, so that case is patched only when the window holds no other running
// entry (one outside it is not held; it only changes the totals).
export function afterUpdate(s: EntryState, updated: TimeEntry, now = new Date()): EntryPatch | null {
  if (!s.entryRange || !isEntry(updated)) return null;
  const before = s.entries.find((x) => x.id === updated.id) ?? (s.running?.id === updated.id ? s.running : undefined);
  const changed = !before || ((before.end !== null || updated.end !== null) && !sameFigures(before, updated));
  if (updated.end === null) {
    if (s.entries.some((x) => x.end === null && x.id !== updated.id)) return null;
    const list = placed(s, updated.id, updated, now);
    if (!list) return null;
    const othersRan = !s.runningAlone || (s.running !== null && s.running.id !== updated.id);
    return {
      entries: list,
      running: updated,
      runningAlone: true,
      totalsChanged: changed || othersRan,
      // The others end at a now the answer does not carry.
      spans: othersRan || !before ? null : spansOf(before),
      askRunning: false,
    };
  }
  const list = placed(s, updated.id, updated, now);
  if (!list) return null;
  return {
    entries: list,
    ...withoutRunning(s, updated.id),
    totalsChanged: changed,
    spans: before ? spansOf(before, updated) : null,
  };
}

// delete_entry: an id the store does not hold may name a finished entry
// outside the window.
export function afterDelete(s: EntryState, id: string, now = new Date()): EntryPatch | null {
  if (!s.entryRange || typeof id !== "string") return null;
  const before = s.entries.find((x) => x.id === id) ?? (s.running?.id === id ? s.running : undefined);
  const list = placed(s, id, null, now)!;
  return {
    entries: list,
    ...withoutRunning(s, id),
    totalsChanged: !before || before.end !== null,
    spans: before ? spansOf(before) : null,
  };
}
