// The figures and lists the views ask for, each under one key. A view
// switch starts its view's asks at once (prefetchView) and the switch waits
// a little for their answers, so the view mounts with them (switchAnswer)
// and is drawn once; the view's own ask on mount takes over an ask the
// switch started for the same data instead of sending a second one. Every
// answer is kept (lastAnswer.ts) for the next mount.
import * as api from "../api/commands";
import { appVersion } from "../api/shell";
import type {
  ActivitySegment,
  AllTimeStats,
  DayTotal,
  InvoiceLine,
  InvoiceSummary,
  Project,
  ProjectTotal,
  SyncInfo,
  TeamSummaryAnswer,
} from "../api/types";
import { currentBridge } from "../bridge";
import { addDays, localDayKey } from "../format/dates";
import { shownDay } from "../views/activity/activityDay";
import { clientsOf } from "../views/invoices/invoiceModel";
import { periodBounds } from "../views/invoices/period";
import { dayRanges, mergeDayTotals, spansBetween } from "./dayTotalsPatch";
import type { StartedAsk } from "./answers";
import { keepAnswer, keptAnswer, lastAnswer } from "./lastAnswer";
import { useStore } from "./store";

const answers = () => useStore.getState().answers;

function ask<T>(key: string, stamp: number, load: () => Promise<T>, prefetch: boolean): Promise<T> {
  const { started, pending } = answers();
  const via = currentBridge();
  const day = localDayKey(new Date());
  const same = (x: StartedAsk | undefined): x is StartedAsk =>
    !!x && x.stamp === stamp && x.day === day && x.via === via;
  const s = started.get(key);
  started.delete(key);
  if (!prefetch) {
    // Views mounting together (the timer's strip and the recap) share one ask.
    if (same(s)) return share(key, s) as Promise<T>;
    const p = pending.get(key);
    if (same(p)) return p.promise as Promise<T>;
  }
  let promise: Promise<T>;
  try {
    promise = load().then((v) => keepAnswer(key, stamp, v));
  } catch (e) {
    promise = Promise.reject(e);
  }
  if (prefetch) {
    const s: StartedAsk = { via, stamp, day, promise };
    // Nobody may take a failed one over; its failure is the view's to show when it asks.
    promise.then(
      (value) => {
        s.answered = { value };
      },
      () => started.get(key) === s && started.delete(key),
    );
    started.set(key, s);
  } else {
    share(key, { via, stamp, day, promise });
  }
  return promise;
}

// Lets views that ask for `key` while the ask is in flight take its answer.
function share(key: string, a: StartedAsk): Promise<unknown> {
  const pending = answers().pending;
  const mine = { via: a.via, stamp: a.stamp, day: a.day, promise: a.promise };
  pending.set(key, mine);
  const done = () => pending.get(key) === mine && pending.delete(key);
  a.promise.then(done, done);
  return a.promise;
}

/**
 * The answer of the switch's ask for `key`, once it came and until a view
 * took the ask over: what the view mounting right after the switch draws
 * first. Nothing for an ask of another stamp, day or bridge.
 */
export function switchAnswer<T>(key: string, stamp = 0): T | undefined {
  const s = answers().started.get(key);
  if (!s?.answered || s.stamp !== stamp || s.day !== localDayKey(new Date()) || s.via !== currentBridge()) return undefined;
  return s.answered.value as T;
}

// Day totals from `daysBack` days ago to tomorrow, as a view reads them.
// After entry writes only the days they touched are read again, over the
// range the kept answer was read over (dayTotalsPatch.ts).
function yearTotals(key: string, daysBack: number, stamp: number, prefetch: boolean): Promise<DayTotal[]> {
  return ask(key, stamp, () => {
    const { yearRanges, steps } = answers();
    const kept = keptAnswer<DayTotal[]>(key);
    const range = yearRanges.get(key);
    if (kept && range && range.stamp === kept.stamp && kept.stamp < stamp) {
      const spans = spansBetween(steps, kept.stamp, stamp);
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

// The reports' year of day totals.
export const REPORT_TOTALS = "reports:daily_totals";
export const reportTotals = (stamp: number, prefetch = false) => yearTotals(REPORT_TOTALS, 371, stamp, prefetch);

// The records, and the current streak the timer view and the reports show.
export const RECORDS = "all_time_stats";
export function allTimeRecords(stamp: number, prefetch = false): Promise<AllTimeStats> {
  return ask(RECORDS, stamp, () => api.allTimeStats(), prefetch);
}

/** The current streak of the records; 0 without them or for a value that is not a count. */
export function streakOf(records: AllTimeStats | null | undefined): number {
  const n = records?.current_streak_days;
  return typeof n === "number" && Number.isInteger(n) && n > 0 ? n : 0;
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

export const APP_VERSION = "settings:app.version";
export function versionText(prefetch = false): Promise<string> {
  return ask(APP_VERSION, 0, () => appVersion(), prefetch);
}

export const dayActivityKey = (fromMs: number, toMs: number) =>
  `activity:${new Date(fromMs).toISOString()}/${new Date(toMs).toISOString()}`;
export function dayActivity(fromMs: number, toMs: number, prefetch = false): Promise<ActivitySegment[]> {
  const from = new Date(fromMs).toISOString();
  const to = new Date(toMs).toISOString();
  return ask(dayActivityKey(fromMs, toMs), 0, () => api.listActivity(from, to), prefetch);
}

// The invoices view opens on its first client over the current month.
export function invoiceOpening(projects: Project[], now: Date): { client: string; from: string; to: string } {
  const b = periodBounds("month", "", "", now);
  return { client: clientsOf(projects)[0] ?? "", from: b.from.toISOString(), to: b.to.toISOString() };
}

export const invoicePreviewKey = (client: string, from: string, to: string) =>
  `invoices:preview_invoice:${JSON.stringify([client, from, to])}`;
export function invoicePreview(client: string, from: string, to: string, prefetch = false): Promise<InvoiceLine[]> {
  return ask(invoicePreviewKey(client, from, to), 0, () => api.previewInvoice(client, from, to), prefetch);
}

export const clientBillingKey = (client: string) => `invoices:get_client_billing:${JSON.stringify(client)}`;
export function clientBilling(client: string, prefetch = false): Promise<string | null> {
  return ask(clientBillingKey(client), 0, () => api.getClientBilling(client), prefetch);
}

/**
 * Starts the asks of the view the user switched to. Returns them when the
 * view has nothing kept to mount with; null when it mounts filled without
 * waiting (its kept answers are current, or it asks for nothing).
 */
export function prefetchView(view: string, stamp: number, projects: Project[] = []): Promise<unknown> | null {
  const current = (...keys: string[]) => keys.every((k) => lastAnswer(k, stamp) !== undefined);
  const all = (asks: Promise<unknown>[]) => Promise.all(asks);
  if (view === "reports") {
    const asks = all([reportTotals(stamp, true), allTimeRecords(stamp, true)]);
    return current(REPORT_TOTALS, RECORDS) ? null : asks;
  } else if (view === "projects") {
    const asks = projectTotals(stamp, true);
    return current(PROJECT_TOTALS) ? null : asks;
  } else if (view === "timer") {
    const asks = allTimeRecords(stamp, true);
    return current(RECORDS) ? null : asks;
  } else if (view === "team") {
    return teamList(true);
  } else if (view === "invoices") {
    const opening = invoiceOpening(projects, new Date());
    const asks: Promise<unknown>[] = [invoiceList(true)];
    if (opening.client) {
      asks.push(invoicePreview(opening.client, opening.from, opening.to, true), clientBilling(opening.client, true));
    }
    return all(asks);
  } else if (view === "settings") {
    return all([syncInfo(true), versionText(true)]);
  } else if (view === "activity") {
    const day = shownDay(0, new Date());
    return dayActivity(day.from, day.to, true);
  }
  return null;
}
