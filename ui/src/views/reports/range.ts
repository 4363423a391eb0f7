// The report ranges and their local bounds. Days are stepped on the local
// calendar, so a clock change inside a range never shifts a midnight.
export type RangeKey = "week" | "month" | "last7" | "last30" | "custom";

export const RANGES: ReadonlyArray<{ key: RangeKey; label: string }> = [
  { key: "week", label: "This week" },
  { key: "month", label: "This month" },
  { key: "last7", label: "Last 7 days" },
  { key: "last30", label: "Last 30 days" },
  { key: "custom", label: "Custom" },
];

export interface Range {
  from: Date;
  to: Date;
}

const DAY_KEY = /^\d{4}-\d{2}-\d{2}$/;

function startOfDay(d: Date, back = 0): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() - back);
}

function endOfDay(d: Date): Date {
  return new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999);
}

// A day key as local midnight; undefined for anything but YYYY-MM-DD.
function dayOfKey(key: string): Date | undefined {
  if (!DAY_KEY.test(key)) return undefined;
  const [y, m, d] = key.split("-").map(Number);
  return new Date(y, m - 1, d);
}

export function rangeLabel(key: RangeKey): string {
  return RANGES.find((r) => r.key === key)?.label ?? "";
}

export function computeRange(key: RangeKey, customFrom: string, customTo: string, now = new Date()): Range {
  let from = startOfDay(now);
  let to = endOfDay(now);
  switch (key) {
    case "week":
      from = startOfDay(now, (now.getDay() + 6) % 7);
      break;
    case "month":
      from = new Date(now.getFullYear(), now.getMonth(), 1);
      break;
    case "last7":
      from = startOfDay(now, 6);
      break;
    case "last30":
      from = startOfDay(now, 29);
      break;
    case "custom": {
      from = dayOfKey(customFrom) ?? startOfDay(now, 6);
      const t = dayOfKey(customTo);
      if (t) to = endOfDay(t);
      if (from.getTime() > to.getTime()) {
        const oldFrom = from;
        from = startOfDay(to);
        to = endOfDay(oldFrom);
      }
      break;
    }
  }
  return { from, to };
}

/**
 * Why the custom days cannot be shown, or null when they can: a From after
 * the To is refused rather than read as some other range.
 */
export function customRangeError(customFrom: string, customTo: string): string | null {
  const from = dayOfKey(customFrom);
  const to = dayOfKey(customTo);
  return from && to && from.getTime() > to.getTime() ? "From is after To: choose a From day on or before the To day." : null;
}

// The equally long stretch just before the range.
export function previousPeriod(r: Range): Range {
  const length = r.to.getTime() - r.from.getTime();
  return { from: new Date(r.from.getTime() - length - 1), to: r.from };
}
