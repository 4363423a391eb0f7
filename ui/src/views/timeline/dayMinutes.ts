// The shown day as a canvas of minutes. A position is the minutes elapsed
// since the day's local midnight, and a minute turns back into a time the
// same way, so a day with a clock change reads and writes consistently.
export const DAY_MINUTES = 1440;
export const SNAP_MINUTES = 5;
const MINUTE_MS = 60_000;

export const clampMinute = (m: number) => Math.min(DAY_MINUTES, Math.max(0, m));

// Local midnight of today plus offset days, from the calendar date.
export function dayStartOf(now: Date, offset: number): number {
  return new Date(now.getFullYear(), now.getMonth(), now.getDate() + offset).getTime();
}

export const minuteOf = (ms: number, dayStartMs: number) => (ms - dayStartMs) / MINUTE_MS;

// The pointer's height over the canvas, snapped to the 5-minute grid.
export function pointerToMinute(y: number, pxPerHour: number): number {
  return clampMinute(SNAP_MINUTES * Math.round(((y / pxPerHour) * 60) / SNAP_MINUTES));
}

// Whole minutes only: seconds and milliseconds become 0.
export function minuteToTime(dayStartMs: number, m: number): string {
  return new Date(dayStartMs + Math.trunc(m) * MINUTE_MS).toISOString();
}
