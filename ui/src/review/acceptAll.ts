// "Accept all" of the review card: book the drafts that are still not
// covered by an entry, checked against a fresh entry list.
import { dropCoveredDrafts } from "../draft/buildDrafts";
import { draftToNewEntry } from "../draft/newEntries";
import type { NewEntry, TimeEntry } from "../api/types";
import type { Review } from "./draftForDay";
import { reviewDayBounds } from "./reviewDay";

export const LOOK_BACK_MS = 400 * 86_400_000;

export interface AcceptDeps {
  listEntries: (from: string, to: string) => Promise<TimeEntry[]>;
  getRunning: () => Promise<TimeEntry | null>;
  createEntries: (entries: NewEntry[]) => Promise<unknown>;
  now: () => Date;
}

/** Adds what is left of the review's drafts; resolves to the seconds actually sent. */
export async function acceptAll(review: Review, deps: AcceptDeps): Promise<number> {
  const { fromMs, toMs } = reviewDayBounds(review.day, deps.now());
  const [entries, running] = await Promise.all([
    deps.listEntries(new Date(fromMs - LOOK_BACK_MS).toISOString(), new Date(toMs).toISOString()),
    deps.getRunning(),
  ]);
  const all = running ? [...entries, running] : entries;
  const open = dropCoveredDrafts(review.drafts, all, deps.now().getTime());
  if (open.length === 0) return 0;
  await deps.createEntries(open.map(draftToNewEntry));
  return open.reduce((sum, d) => sum + d.seconds, 0);
}
