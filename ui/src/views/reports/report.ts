// Figures of the reports view, computed from the store's entry window.
import type { ActivitySegment, Project, TimeEntry } from "../../api/types";
import {
  bestHourWindow,
  dayKeysBetween,
  forEachHourPiece,
  overlapSeconds,
  splitByDay,
  trackedSecondsBetween,
  type HourWindow,
} from "../../format/dates";
import { decimalHours } from "../../format/format";
import { previousPeriod, type Range } from "./range";

export const NO_PROJECT = "__none__";
export const NO_PROJECT_COLOR = "#c3c8d8";
export const DEEP_WORK_SECONDS = 3000;

export interface ProjectRow {
  id: string;
  name: string;
  client: string | null;
  color: string;
  seconds: number;
  amount: number | null;
}
export interface TagRow {
  tag: string;
  seconds: number;
}
export interface DaySegment {
  color: string;
  name: string;
  seconds: number;
}
export interface Report {
  totalSeconds: number;
  totalAmount: number;
  billableSeconds: number;
  entryCount: number;
  projectRows: ProjectRow[];
  maxProject: number;
  tagRows: TagRow[];
  maxTag: number;
  days: string[];
  perDay: Record<string, DaySegment[]>;
  maxDay: number;
  deepCount: number;
  deepSeconds: number;
  longest: number;
  sessionsPerDay: number;
  focusShare: number;
  bins: number[];
  golden: HourWindow | null;
  prevSeconds: number;
  busiest: { key: string; seconds: number } | null;
  avgPerDay: number;
  activeDays: number;
}

export function splitTags(tags: string | null | undefined): string[] {
  return (tags ?? "").split(",").filter((t) => t !== "");
}

export function matchesSearch(e: TimeEntry, project: Project | undefined, search: string): boolean {
  const q = search.trim().toLowerCase();
  if (q === "") return true;
  const qTag = q.startsWith("#") ? q.slice(1) : q;
  if (e.description.toLowerCase().includes(q)) return true;
  if (qTag !== "" && splitTags(e.tags).some((t) => t.toLowerCase().includes(qTag))) return true;
  if (project && project.name.toLowerCase().includes(q)) return true;
  if (project && project.client && project.client.toLowerCase().includes(q)) return true;
  return false;
}

// Largest first; Array.prototype.sort is stable, so ties keep first-met order.
function bySecondsDesc<T extends { seconds: number }>(rows: T[]): T[] {
  return rows.sort((a, b) => b.seconds - a.seconds);
}

// One finished entry of the range, with everything a report takes from it
// worked out once: its overlap with the range, its day slices, the hour-bin
// additions it makes, and its texts lower-cased for the search.
interface PreparedEntry {
  entry: TimeEntry;
  project: Project | undefined;
  key: string;
  seconds: number;
  slices: { day: string; seconds: number }[];
  hours: number[]; // pairs: hour, seconds added, in the order hourBins adds them
  description: string;
  tags: string[];
  name: string | null;
  client: string | null;
}

// A range of the store's entries, prepared for reports with any search: the
// search then costs one pass over the entries of the range.
export interface ReportIndex {
  range: Range;
  byId: Map<string, Project>;
  entries: PreparedEntry[];
  prevSeconds: number;
}

function hourAdditions(start: number, end: number, fromMs: number, toMs: number): number[] {
  const out: number[] = [];
  forEachHourPiece(start, end, fromMs, toMs, (h, s) => out.push(h, s));
  return out;
}

export function prepareReport(entries: TimeEntry[], projects: Project[], range: Range): ReportIndex {
  const fromMs = range.from.getTime();
  const toMs = range.to.getTime();
  const byId = new Map(projects.map((p) => [p.id, p]));
  const prepared: PreparedEntry[] = [];
  for (const e of entries) {
    if (!e.end) continue;
    const start = Date.parse(e.start);
    const end = Date.parse(e.end);
    const s = overlapSeconds(start, end, fromMs, toMs);
    if (s <= 0) continue;
    const project = e.project_id ? byId.get(e.project_id) : undefined;
    prepared.push({
      entry: e,
      project,
      key: e.project_id ?? NO_PROJECT,
      seconds: s,
      slices: splitByDay(Math.max(start, fromMs), Math.min(end, toMs)),
      hours: hourAdditions(start, end, fromMs, toMs),
      description: e.description.toLowerCase(),
      tags: splitTags(e.tags).map((t) => t.toLowerCase()),
      name: project ? project.name.toLowerCase() : null,
      client: project && project.client ? project.client.toLowerCase() : null,
    });
  }
  const prev = previousPeriod(range);
  return { range, byId, entries: prepared, prevSeconds: trackedSecondsBetween(entries, prev.from, range.from) };
}

// matchesSearch over the lower-cased texts of a prepared entry.
function preparedMatches(p: PreparedEntry, q: string, qTag: string): boolean {
  if (q === "") return true;
  if (p.description.includes(q)) return true;
  if (qTag !== "" && p.tags.some((t) => t.includes(qTag))) return true;
  if (p.name !== null && p.name.includes(q)) return true;
  if (p.client !== null && p.client.includes(q)) return true;
  return false;
}

export function reportFor(index: ReportIndex, search: string): Report {
  const { range, byId } = index;
  const days = dayKeysBetween(range.from, range.to);
  const listed = new Set(days);
  const q = search.trim().toLowerCase();
  const qTag = q.startsWith("#") ? q.slice(1) : q;

  const rows = new Map<string, ProjectRow & { billable: number }>();
  const tags = new Map<string, number>();
  const dayTotals = new Map<string, number>();
  const daySegments = new Map<string, Map<string, DaySegment>>();
  const perDay: Record<string, DaySegment[]> = {};
  for (const d of days) perDay[d] = [];

  const bins = new Array<number>(24).fill(0);
  let entryCount = 0;
  let totalSeconds = 0;
  let totalAmount = 0;
  let billableSeconds = 0;
  let deepCount = 0;
  let deepSeconds = 0;
  let longest = 0;

  for (const p of index.entries) {
    if (!preparedMatches(p, q, qTag)) continue;
    const { entry: e, project, key, seconds: s } = p;
    entryCount++;

    totalSeconds += s;
    let row = rows.get(key);
    if (!row) {
      row = {
        id: key,
        name: project?.name ?? "No project",
        client: project?.client ?? null,
        color: project?.color ?? NO_PROJECT_COLOR,
        seconds: 0,
        amount: null,
        billable: 0,
      };
      rows.set(key, row);
    }
    row.seconds += s;
    for (const t of splitTags(e.tags)) tags.set(t, (tags.get(t) ?? 0) + s);
    if (project && project.hourly_rate != null && e.billable) {
      totalAmount += decimalHours(s) * project.hourly_rate;
      billableSeconds += s;
      row.billable += s;
    }
    if (s >= DEEP_WORK_SECONDS) {
      deepCount++;
      deepSeconds += s;
    }
    if (s > longest) longest = s;

    for (const slice of p.slices) {
      if (slice.seconds <= 0) continue;
      dayTotals.set(slice.day, (dayTotals.get(slice.day) ?? 0) + slice.seconds);
      let segs = daySegments.get(slice.day);
      if (!segs) daySegments.set(slice.day, (segs = new Map()));
      let seg = segs.get(key);
      if (!seg) {
        seg = { color: project?.color ?? NO_PROJECT_COLOR, name: project?.name ?? "No project", seconds: 0 };
        segs.set(key, seg);
        if (listed.has(slice.day)) perDay[slice.day].push(seg);
      }
      seg.seconds += slice.seconds;
    }
    for (let i = 0; i < p.hours.length; i += 2) bins[p.hours[i]] += p.hours[i + 1];
  }

  const projectRows: ProjectRow[] = bySecondsDesc([...rows.values()]).map(({ billable, ...r }) => {
    const rate = byId.get(r.id)?.hourly_rate;
    return { ...r, amount: rate != null ? decimalHours(billable) * rate : null };
  });
  const tagRows = bySecondsDesc([...tags].map(([tag, seconds]) => ({ tag, seconds })));
  const dayList = bySecondsDesc([...dayTotals].map(([key, seconds]) => ({ key, seconds })));
  const activeDays = dayList.filter((d) => d.seconds > 0).length;

  return {
    totalSeconds,
    totalAmount,
    billableSeconds,
    entryCount,
    projectRows,
    maxProject: projectRows[0]?.seconds ?? 0,
    tagRows,
    maxTag: tagRows[0]?.seconds ?? 0,
    days,
    perDay,
    maxDay: dayList[0]?.seconds ?? 0,
    deepCount,
    deepSeconds,
    longest,
    sessionsPerDay: activeDays > 0 ? entryCount / activeDays : 0,
    focusShare: totalSeconds > 0 ? deepSeconds / totalSeconds : 0,
    bins,
    golden: bestHourWindow(bins, 3),
    prevSeconds: index.prevSeconds,
    busiest: dayList[0] ?? null,
    avgPerDay: activeDays > 0 ? totalSeconds / activeDays : 0,
    activeDays,
  };
}

export function computeReport(entries: TimeEntry[], projects: Project[], range: Range, search: string): Report {
  return reportFor(prepareReport(entries, projects, range), search);
}

// Percent change against the previous period; null when there is none.
export function trendPercent(total: number, prev: number): number | null {
  return prev > 0 ? Math.round(((total - prev) / prev) * 100) : null;
}

export function billablePercent(r: Report): number {
  return r.totalSeconds > 0 ? Math.round((r.billableSeconds / r.totalSeconds) * 100) : 0;
}

// Whole segments, not clipped to the range.
export function unbookedSeconds(segments: ActivitySegment[]): number {
  let ms = 0;
  for (const s of segments) ms += Math.max(0, Date.parse(s.end) - Date.parse(s.start));
  return Math.floor(ms / 1000);
}

export const UNBOOKED_HINT_SECONDS = 60;

export function goalWeekSeconds(entries: TimeEntry[], weekMonday: Date): number {
  const next = new Date(weekMonday.getFullYear(), weekMonday.getMonth(), weekMonday.getDate() + 7);
  return trackedSecondsBetween(entries, weekMonday, next);
}
