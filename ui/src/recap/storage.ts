// The week in which the recap was last dismissed, as its Monday's day key.
// Storage failures count as "never dismissed" and are otherwise ignored.
import { readStored, writeStored } from "../store/storage";

export const RECAP_KEY = "brindlecove.weeklyRecap";

export function readDismissedWeek(): string | null {
  return readStored(RECAP_KEY);
}

export function writeDismissedWeek(weekKey: string): void {
  writeStored(RECAP_KEY, weekKey);
}
