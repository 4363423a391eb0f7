// One check of the daily-review notifier: from the review hour on, tell the
// user once a day that today's activity is drafted.
import type { AssignmentRule, Project, TimeEntry } from "../api/types";
import { draftForDay, type ListActivity } from "./draftForDay";
import { NOTIFICATION_TITLE, notificationBody } from "./reviewText";
import { decisionFor, pageStorage, readRecord, setLastNotified, type StorageSource } from "./reviewRecord";
import { localDayKey } from "../format/dates";

export interface ReviewInputs {
  enabled: boolean;
  autoTracking: boolean;
  hour: number;
  rules: readonly AssignmentRule[];
  projects: readonly Project[];
  entries: readonly TimeEntry[];
}

export interface Notifier {
  isPermitted(): Promise<boolean>;
  requestPermission(): Promise<string>;
  show(title: string, body: string): Promise<void> | void;
}

export interface CheckDeps {
  inputs: () => ReviewInputs;
  now: () => Date;
  listActivity: ListActivity;
  notifier: Notifier;
  storage?: StorageSource;
}

function alreadyHandled(day: string, storage: StorageSource): boolean {
  return readRecord(storage).lastNotified === day || decisionFor(day, storage) !== null;
}

/** Runs one check; true when a notification was shown. Never fails. */
export async function notifierCheck(deps: CheckDeps): Promise<boolean> {
  const storage = deps.storage ?? pageStorage;
  try {
    const s = deps.inputs();
    if (!s.enabled || !s.autoTracking) return false;
    const now = deps.now();
    if (now.getHours() < s.hour) return false;
    const day = localDayKey(now);
    if (alreadyHandled(day, storage)) return false;
    const review = await draftForDay(day, s.rules, s.projects, s.entries, now, deps.listActivity);
    if (!review) return false;
    // The card or an earlier check may have acted while the activity loaded.
    if (alreadyHandled(day, storage)) return false;
    // Recorded before asking, so a refused permission is not asked again today.
    setLastNotified(day, now, storage);
    if (!(await deps.notifier.isPermitted())) {
      if ((await deps.notifier.requestPermission()) !== "granted") return false;
    }
    await deps.notifier.show(NOTIFICATION_TITLE, notificationBody(review));
    return true;
  } catch {
    return false;
  }
}
