// The entry editor's two time forms: the local form shown in a date-time
// input (YYYY-MM-DDTHH:MM in the machine's zone) and the stored form sent to
// the commands (canonical UTC, seconds and milliseconds zero).

const pad = (n: number, width = 2) => String(n).padStart(width, "0");

export function localForm(instant: string | Date): string {
  const d = typeof instant === "string" ? new Date(instant) : instant;
  if (Number.isNaN(d.getTime())) return "";
  return (
    `${pad(d.getFullYear(), 4)}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}` +
    `T${pad(d.getHours())}:${pad(d.getMinutes())}`
  );
}

const LOCAL_FORM = /^(\d{4,6})-(\d{2})-(\d{2})T(\d{2}):(\d{2})(?::\d{2}(?:\.\d{1,3})?)?$/;

// The local form read back as a local time; null when the text is no valid
// date. A wall-clock time that occurs twice reads as its first occurrence;
// one skipped by a clock change reads as the moment after the gap.
export function storedForm(local: string): string | null {
  const m = LOCAL_FORM.exec(local);
  if (!m) return null;
  const [y, mo, d, h, mi] = m.slice(1, 6).map(Number);
  if (mo < 1 || mo > 12 || h > 23 || mi > 59) return null;
  if (d < 1 || d > new Date(y, mo, 0).getDate()) return null;
  const date = new Date(y, mo - 1, d, h, mi);
  if (Number.isNaN(date.getTime())) return null;
  return date.toISOString();
}

// A time field as the form knows it: the current input text, and the instant
// it was filled from together with the text it was shown as. `unreadable`:
// it was filled from a stored text that is no time, which an empty input
// must not stand in for (an empty end means running).
export interface TimeField {
  value: string;
  origin?: { instant: string; shown: string } | null;
  unreadable?: boolean;
}

// "stored": a stored entry's time, sent back untouched as it is; "minute":
// a proposed time (now, a drag, a segment), sent cut to the minute as a
// typed one would be.
export type FieldPrecision = "stored" | "minute";

export function fieldFrom(instant: string | Date | null | undefined, precision: FieldPrecision = "stored"): TimeField {
  if (instant == null) return { value: "", origin: null };
  const ms = typeof instant === "string" ? Date.parse(instant) : instant.getTime();
  if (Number.isNaN(ms)) return { value: "", origin: null, unreadable: true };
  const iso = new Date(precision === "minute" ? Math.floor(ms / 60_000) * 60_000 : ms).toISOString();
  const shown = localForm(iso);
  return { value: shown, origin: shown ? { instant: iso, shown } : null };
}

// An untouched field sends the instant it came from, as stored: reading its
// wall-clock text back would drop its seconds, and pick the wrong instant in
// the repeated hour of a fall-back night.
function fieldInstant(field: TimeField): string | null {
  if (field.origin && field.value === field.origin.shown) return field.origin.instant;
  return storedForm(field.value);
}

// Until the user types a time, a field that held an unreadable stored text
// stands for nothing: not "running", not "not given".
export const cannotRead = (field: TimeField) => field.unreadable === true && field.value === "";

export type ResolvedTimes = { ok: true; start: string; end: string | null } | { ok: false; error: string };

export function resolveTimes(start: TimeField, end: TimeField): ResolvedTimes {
  if (cannotRead(start)) return { ok: false, error: "The stored start time cannot be read. Enter a start time." };
  if (cannotRead(end)) return { ok: false, error: "The stored end time cannot be read. Enter an end time." };
  if (start.value === "") return { ok: false, error: "Start time is required." };
  const startIso = fieldInstant(start);
  if (!startIso) return { ok: false, error: "Start time is not a valid date." };
  let endIso: string | null = null;
  if (end.value !== "") {
    endIso = fieldInstant(end);
    if (!endIso) return { ok: false, error: "End time is not a valid date." };
    if (Date.parse(endIso) < Date.parse(startIso)) return { ok: false, error: "End time must be after the start time." };
  }
  return { ok: true, start: startIso, end: endIso };
}
