// What the user decided about each day's review, and the last day a
// notification went out, kept in local storage under one key. Reading never
// fails (anything unreadable is an empty record); writing drops decisions
// older than three weeks and ignores storage errors.
import { localDayKey } from "../format/dates";

export const REVIEW_STORAGE_KEY = "brindlecove.dailyReview";
export const KEEP_DAYS = 21;

export type Decision = "accepted" | "dismissed" | "seen";

export interface ReviewRecord {
  days: Record<string, unknown>;
  lastNotified?: unknown;
}

/** The storage methods used here; a getter so that even reaching the storage may fail safely. */
export type StorageSource = () => Pick<Storage, "getItem" | "setItem">;

export const pageStorage: StorageSource = () => window.localStorage;

function isPlainObject(v: unknown): v is Record<string, unknown> {
  return typeof v === "object" && v !== null && !Array.isArray(v);
}

export function readRecord(storage: StorageSource = pageStorage): ReviewRecord {
  try {
    const text = storage().getItem(REVIEW_STORAGE_KEY);
    if (text === null) return { days: {} };
    const parsed: unknown = JSON.parse(text);
    if (!isPlainObject(parsed)) return { days: {} };
    const days = isPlainObject(parsed.days) ? parsed.days : {};
    return parsed.lastNotified === undefined ? { days } : { days, lastNotified: parsed.lastNotified };
  } catch {
    return { days: {} };
  }
}

export function writeRecord(rec: ReviewRecord, now: Date, storage: StorageSource = pageStorage): void {
  const cutoff = localDayKey(new Date(now.getFullYear(), now.getMonth(), now.getDate() - KEEP_DAYS));
  const days: Record<string, unknown> = {};
  for (const [day, decision] of Object.entries(rec.days)) {
    if (day >= cutoff) days[day] = decision;
  }
  try {
    storage().setItem(REVIEW_STORAGE_KEY, JSON.stringify({ days, lastNotified: rec.lastNotified }));
  } catch {
    // Decisions are then simply not remembered.
  }
}

export function decisionFor(day: string, storage: StorageSource = pageStorage): Decision | null {
  const { days } = readRecord(storage);
  if (!Object.prototype.hasOwnProperty.call(days, day)) return null;
  const d = days[day];
  return d === "accepted" || d === "dismissed" || d === "seen" ? d : null;
}

export function setDecision(day: string, decision: Decision, now: Date, storage: StorageSource = pageStorage): void {
  const rec = readRecord(storage);
  rec.days[day] = decision;
  writeRecord(rec, now, storage);
}

export function setLastNotified(day: string, now: Date, storage: StorageSource = pageStorage): void {
  const rec = readRecord(storage);
  rec.lastNotified = day;
  writeRecord(rec, now, storage);
}
