// The week in which the recap was last dismissed, as its Monday's day key.
// Storage failures count as "never dismissed" and are otherwise ignored.
export const RECAP_KEY = "brindlecove.weeklyRecap";

export function readDismissedWeek(): string | null {
  try {
    return globalThis.localStorage?.getItem(RECAP_KEY) ?? null;
  } catch {
    return null;
  }
}

export function writeDismissedWeek(weekKey: string): void {
  try {
    globalThis.localStorage?.setItem(RECAP_KEY, weekKey);
  } catch {
    // The card shows again after the next page load.
  }
}
