// What the settings view's fields store for what was typed, and the texts it
// composes. Number fields store on every keystroke, so every input — empty,
// half-typed, negative, absurd — must map to a value the rest of the page
// can use.
import type { ImportResult, SyncInfo } from "../../api/types";

// A typed number, or NaN when the field is empty or unreadable. Empty counts
// as unreadable here (Number("") would be 0), and so does anything that
// overflows to Infinity.
function typed(text: string): number {
  if (text.trim() === "") return NaN;
  const n = Number(text);
  return Number.isFinite(n) ? n : NaN;
}

const clamp = (n: number, lo: number, hi: number) => Math.min(hi, Math.max(lo, n));

// Empty, zero and unreadable input count as `fallback`.
function orFallback(text: string, fallback: number): number {
  const n = typed(text);
  return Number.isNaN(n) || n === 0 ? fallback : n;
}

// Idle threshold (minutes) and nudge (hours): at least 1, stored unrounded.
export const atLeastOne = (text: string): number => Math.max(1, orFallback(text, 1));

// Focus block: 5..180 minutes, 50 when empty.
export const focusMinutesInput = (text: string): number => clamp(orFallback(text, 50), 5, 180);

// Break: 1..60 minutes, 10 when empty.
export const breakMinutesInput = (text: string): number => clamp(orFallback(text, 10), 1, 60);

// Weekly goal: whole hours (halves up), 0..168; empty means off.
export const weeklyGoalInput = (text: string): number => {
  const n = typed(text);
  return Number.isNaN(n) ? 0 : clamp(Math.floor(n + 0.5), 0, 168) + 0;
};

// Decimal megabyte: the limit is what fits the preferences record.
export const LOGO_LIMIT_BYTES = 1_000_000;
export const logoAccepted = (size: number): boolean => size <= LOGO_LIMIT_BYTES;

export type ImportKind = "csv" | "ics";

export const importFilter = (kind: ImportKind) =>
  kind === "csv" ? { name: "CSV", extensions: ["csv"] } : { name: "Calendar", extensions: ["ics"] };

export const importConfirmText = (kind: ImportKind): string =>
  "Import will add time entries" +
  (kind === "csv" ? " and may create projects" : "") +
  " to this device. Continue?";

export function importToastText(r: ImportResult): string {
  let text = `Imported ${r.entries} entries`;
  if (r.projects_created > 0) text += `, ${r.projects_created} new projects`;
  if (r.skipped > 0) text += ` (${r.skipped} rows skipped)`;
  return `${text} from ${r.source}.`;
}

// The sync status line; `when` writes a stored time in the user's format.
export function syncStatusText(
  info: Pick<SyncInfo, "last" | "device">,
  when: (ts: string) => string = (ts) => new Date(ts).toLocaleString(),
): string {
  const last = info.last ? `Last synced ${when(info.last)} · ` : "Not synced yet · ";
  return `${last}this device ${info.device.slice(0, 8)}`;
}

export const syncedToastText = (mergedFiles: number): string =>
  `Synced. Merged ${mergedFiles} device file(s).`;
