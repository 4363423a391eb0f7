// A day's drafts that no entry covers yet: what the review offers.
import { buildDrafts, dropCoveredDrafts, type Draft } from "../draft/buildDrafts";
import type { ActivitySegment, AssignmentRule, Project, TimeEntry } from "../api/types";
import { reviewDayBounds } from "./reviewDay";

export interface Review {
  day: string;
  drafts: Draft[];
  totalSeconds: number;
  projectNames: string[];
}

export type ListActivity = (from: string, to: string) => Promise<ActivitySegment[]>;

export function summarize(day: string, drafts: Draft[]): Review {
  const projectNames: string[] = [];
  let totalSeconds = 0;
  for (const d of drafts) {
    totalSeconds += d.seconds;
    if (!projectNames.includes(d.project.name)) projectNames.push(d.project.name);
  }
  return { day, drafts, totalSeconds, projectNames };
}

/** The review of `day`, or null when there is nothing left to offer. Fails when the activity cannot be read. */
export async function draftForDay(
  day: string,
  rules: readonly AssignmentRule[],
  projects: readonly Project[],
  entries: readonly TimeEntry[],
  now: Date,
  listActivity: ListActivity,
): Promise<Review | null> {
  const { fromMs, toMs } = reviewDayBounds(day, now);
  if (!(toMs > fromMs)) return null;
  const segments = await listActivity(new Date(fromMs).toISOString(), new Date(toMs).toISOString());
  if (segments.length === 0) return null;
  const { drafts } = buildDrafts(segments, fromMs, toMs, rules, projects);
  const open = dropCoveredDrafts(drafts, entries, now.getTime());
  if (open.length === 0) return null;
  return summarize(day, open);
}
