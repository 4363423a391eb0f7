// Drafts: suggested time entries made from recorded activity. Time that the
// assignment rules give to one project becomes one draft, gaps of up to five
// minutes are bridged, and lengths may be rounded.
import { overlapSeconds } from "../format/dates";
import type { ActivitySegment, AssignmentRule, Project, TimeEntry } from "../api/types";
import { matchProject, segmentDetail } from "../views/activity/matchProject";

export const MAX_GAP_MS = 300_000;
export const MIN_DRAFT_SECONDS = 60;
export const MAX_LABELS = 3;
export const MIN_GROUP_SECONDS = 30;
export const MAX_GROUPS = 6;

export const ROUNDING_CHOICES: ReadonlyArray<{ minutes: number; label: string }> = [
  { minutes: 0, label: "No rounding" },
  { minutes: 5, label: "5 min" },
  { minutes: 15, label: "15 min" },
  { minutes: 30, label: "30 min" },
];

export interface Draft {
  /** Project id, ":" and startMs; remembers the tick while the dialog is open. Not unique. */
  id: string;
  project: Project;
  startMs: number;
  endMs: number;
  seconds: number;
  description: string;
}

export interface DraftResult {
  drafts: Draft[];
  unassignedSec: number;
}

/** What a segment is called in a description: its site, else its app. */
export function segmentLabel(seg: Pick<ActivitySegment, "app" | "detail">): string {
  return segmentDetail(seg) ?? seg.app;
}

interface ClippedSegment {
  startMs: number;
  endMs: number;
  project: Project | null;
  seg: ActivitySegment;
}

function clipAll(
  segments: readonly ActivitySegment[],
  fromMs: number,
  toMs: number,
  rules: readonly AssignmentRule[],
  projects: readonly Project[],
): ClippedSegment[] {
  const out: ClippedSegment[] = [];
  for (const seg of segments) {
    const startMs = Math.max(fromMs, Date.parse(seg.start));
    const endMs = Math.min(toMs, Date.parse(seg.end));
    if (!(endMs > startMs)) continue;
    out.push({ startMs, endMs, project: matchProject(seg, rules, projects), seg });
  }
  return out;
}

interface Run {
  project: Project;
  startMs: number;
  endMs: number;
  labels: string[];
}

export function buildDrafts(
  segments: readonly ActivitySegment[],
  fromMs: number,
  toMs: number,
  rules: readonly AssignmentRule[],
  projects: readonly Project[],
  roundingMinutes = 0,
): DraftResult {
  // Array.prototype.sort is stable, so equal starts keep the input order.
  const clipped = clipAll(segments, fromMs, toMs, rules, projects).sort((a, b) => a.startMs - b.startMs);

  let unassignedMs = 0;
  const runs: Run[] = [];
  let current: Run | null = null;
  for (const c of clipped) {
    const label = segmentLabel(c.seg);
    if (c.project === null) {
      unassignedMs += c.endMs - c.startMs;
      current = null;
      continue;
    }
    if (current && current.project.id === c.project.id && c.startMs <= current.endMs + MAX_GAP_MS) {
      current.endMs = Math.max(current.endMs, c.endMs);
      if (!current.labels.includes(label)) current.labels.push(label);
      continue;
    }
    current = { project: c.project, startMs: c.startMs, endMs: c.endMs, labels: [label] };
    runs.push(current);
  }

  const drafts: Draft[] = [];
  for (const run of runs) {
    const raw = run.endMs - run.startMs;
    let length = raw;
    if (roundingMinutes > 0) {
      const step = roundingMinutes * 60_000;
      const rounded = Math.round(raw / step) * step;
      if (rounded !== 0) length = rounded;
    }
    const endMs = Math.min(run.startMs + length, toMs);
    const seconds = Math.floor((endMs - run.startMs) / 1000);
    if (seconds < MIN_DRAFT_SECONDS) continue;
    drafts.push({
      id: `${run.project.id}:${run.startMs}`,
      project: run.project,
      startMs: run.startMs,
      endMs,
      seconds,
      description: run.labels.slice(0, MAX_LABELS).join(", "),
    });
  }
  return { drafts, unassignedSec: Math.floor(unassignedMs / 1000) };
}

/** The drafts, in order, that no entry overlaps by a whole second; a running entry lasts until now. */
export function dropCoveredDrafts(drafts: readonly Draft[], entries: readonly TimeEntry[], nowMs: number): Draft[] {
  const spans = entries.map((e) => [Date.parse(e.start), e.end ? Date.parse(e.end) : nowMs] as const);
  return drafts.filter((d) => spans.every(([s, e]) => overlapSeconds(d.startMs, d.endMs, s, e) === 0));
}

export interface UnassignedGroup {
  kind: "domain" | "app";
  pattern: string;
  seconds: number;
}

/** The biggest apps and sites in the range that no rule assigns, for assignment on the spot. */
export function unassignedGroups(
  segments: readonly ActivitySegment[],
  fromMs: number,
  toMs: number,
  rules: readonly AssignmentRule[],
  projects: readonly Project[],
): UnassignedGroup[] {
  const groups = new Map<string, UnassignedGroup>();
  for (const c of clipAll(segments, fromMs, toMs, rules, projects)) {
    if (c.project !== null) continue;
    const detail = segmentDetail(c.seg);
    const kind = detail !== null ? "domain" : "app";
    const pattern = detail ?? c.seg.app;
    const key = `${kind}\u0000${pattern}`;
    const g = groups.get(key) ?? { kind, pattern, seconds: 0 };
    g.seconds += (c.endMs - c.startMs) / 1000;
    groups.set(key, g);
  }
  return [...groups.values()]
    .filter((g) => g.seconds >= MIN_GROUP_SECONDS)
    .sort((a, b) => b.seconds - a.seconds)
    .slice(0, MAX_GROUPS);
}
