// The whole-history figures the views ask for, each under one key. A view
// switch starts its view's asks at once (prefetchView), so the answers are on
// their way while the view is first drawn; the view's own ask on mount takes
// over an ask the switch started for the same data instead of sending a
// second one. Every answer is kept (lastAnswer.ts) for the next mount.
import * as api from "../api/commands";
import type { ActivitySegment, AllTimeStats, DayTotal, InvoiceSummary, ProjectTotal, SyncInfo, TeamSummaryAnswer } from "../api/types";
import { currentBridge, type Bridge } from "../bridge";
import { addDays, localDayKey } from "../format";
import { shownDay } from "../views/activity/activityDay";
import { dayRanges, mergeDayTotals, spansBetween } from "./dayTotalsPatch";
import { keepAnswer, keptAnswer } from "./lastAnswer";

interface Started {
  via: Bridge | null;
  stamp: number;
  day: string;
  promise: Promise<unknown>;
}

// Asks a switch started that no view has taken over yet.
const started = new Map<string, Started>();

function ask<T>(key: string, stamp: number, load: () => Promise<T>, prefetch: boolean): Promise<T> {
  const via = currentBridge();
  const day = localDayKey(new Date());
  const s = started.get(key);
  started.delete(key);
  if (!prefetch && s && s.stamp === stamp && s.day === day && s.via === via) return s.promise as Promise<T>;
  let promise: Promise<T>;
  try {
    promise = load().then((v) => keepAnswer(key, stamp, v));
  } catch (e) {
    promise = Promise.reject(e);
  }
  if (prefetch) {
    // Nobody may take it over; its failure is the view's to show when it asks.
    promise.catch(() => started.get(key)?.promise === promise && started.delete(key));
    started.set(key, { via, stamp, day, promise });
  }
  return promise;
}

// The range each kept year of day totals was read over, with its stamp.
const yearRanges = new Map<string, { stamp: number; from: string; to: string }>();

// Day totals from `daysBack` days ago to tomorrow, as a view reads them.
// After entry writes only the days they touched are read again, over the
// range the kept answer was read over (dayTotalsPatch.ts).
function yearTotals(key: string, daysBack: number, stamp: number, prefetch: boolean): Promise<DayTotal[]> {
  return ask(key, stamp, () => {
    const kept = keptAnswer<DayTotal[]>(key);
    const range = yearRanges.get(key);
    if (kept && range && range.stamp === kept.stamp && kept.stamp < stamp) {
      const spans = spansBetween(kept.stamp, stamp);
      const days = spans && dayRanges(spans, range.from, range.to);
      if (days) {
        return Promise.all(days.map((d) => api.dailyTotals(d.from, d.to))).then((fresh) => {
          yearRanges.set(key, { ...range, stamp });
          return mergeDayTotals(kept.value, days, fresh);
        });
      }
    }
    const at = new Date();
    const from = addDays(at, -daysBack).toISOString();
    const to = addDays(at, 1).toISOString();
    return api.dailyTotals(from, to).then((v) => {
      yearRanges.set(key, { stamp, from, to });
      return v;
    });
  }, prefetch);
}

// The timer view's strip: the streak over the last year.
export const TODAY_TOTALS = "today:daily_totals";
export const todayTotals = (stamp: number, prefetch = false) => yearTotals(TODAY_TOTALS, 372, stamp, prefetch);

// The reports' year of day totals.
export const REPORT_TOTALS = "reports:daily_totals";
export const reportTotals = (stamp: number, prefetch = false) => yearTotals(REPORT_TOTALS, 371, stamp, prefetch);

export const RECORDS = "all_time_stats";
export function allTimeRecords(stamp: number, prefetch = false): Promise<AllTimeStats> {
  return ask(RECORDS, stamp, () => api.allTimeStats(), prefetch);
}

export const PROJECT_TOTALS = "project_totals";
export function projectTotals(stamp: number, prefetch = false): Promise<ProjectTotal[]> {
  return ask(PROJECT_TOTALS, stamp, () => api.projectTotals(), prefetch);
}

// The lists of the team, invoices and settings views and the activity of
// one day: no store stamp follows them, so they are asked under none and the
// views show nothing kept from them; the view mounting right after the
// switch takes the switch's ask over.
export const TEAM_SUMMARY = "team:list_team_summary";
export function teamList(prefetch = false): Promise<TeamSummaryAnswer> {
  return ask(TEAM_SUMMARY, 0, () => api.listTeamSummary(), prefetch);
}

export const INVOICE_LIST = "invoices:list_invoices";
export function invoiceList(prefetch = false): Promise<InvoiceSummary[]> {
  return ask(INVOICE_LIST, 0, () => api.listInvoices(), prefetch);
}

export const SYNC_INFO = "settings:get_sync_info";
export function syncInfo(prefetch = false): Promise<SyncInfo> {
  return ask(SYNC_INFO, 0, () => api.getSyncInfo(), prefetch);
}

export function dayActivity(fromMs: number, toMs: number, prefetch = false): Promise<ActivitySegment[]> {
  const from = new Date(fromMs).toISOString();
  const to = new Date(toMs).toISOString();
  return ask(`activity:${from}/${to}`, 0, () => api.listActivity(from, to), prefetch);
}

/** Starts the asks of the view the user switched to. */
export function prefetchView(view: string, stamp: number): void {
  if (view === "reports") {
    void reportTotals(stamp, true);
    void allTimeRecords(stamp, true);
  } else if (view === "projects") {
    void projectTotals(stamp, true);
  } else if (view === "timer") {
    void todayTotals(stamp, true);
  } else if (view === "team") {
    void teamList(true);
  } else if (view === "invoices") {
    void invoiceList(true);
  } else if (view === "settings") {
    void syncInfo(true);
  } else if (view === "activity") {
    const day = shownDay(0, new Date());
    void dayActivity(day.from, day.to, true);
  }
}
