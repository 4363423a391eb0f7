// Figures of the projects list: time per project this month and in the
// store's entry window, and the budget meter drawn from them.
import { overlapSeconds } from "../../format/dates";
import { formatDuration } from "../../format/format";
import type { Project, TimeEntry } from "../../api/types";

export type SecondsById = Map<string, number>;

/** Seconds of finished entries inside the calendar month of `now`, per project. */
export function monthSpent(entries: readonly TimeEntry[], now: Date): SecondsById {
  const from = new Date(now.getFullYear(), now.getMonth(), 1).getTime();
  const to = new Date(now.getFullYear(), now.getMonth() + 1, 1).getTime();
  const out: SecondsById = new Map();
  for (const e of entries) {
    if (!e.end || !e.project_id) continue;
    const s = overlapSeconds(Date.parse(e.start), Date.parse(e.end), from, to);
    if (s > 0) out.set(e.project_id, (out.get(e.project_id) ?? 0) + s);
  }
  return out;
}

/** Seconds of finished entries per project, fractions kept. */
export function windowTotals(entries: readonly TimeEntry[]): SecondsById {
  const out: SecondsById = new Map();
  for (const e of entries) {
    if (!e.end || !e.project_id) continue;
    const s = Math.max(0, (Date.parse(e.end) - Date.parse(e.start)) / 1000);
    out.set(e.project_id, (out.get(e.project_id) ?? 0) + s);
  }
  return out;
}

export type BudgetState = "warn" | "over" | null;

export interface BudgetMeter {
  percent: number;
  state: BudgetState;
  /** Width of the filled bar, per cent of the track. */
  fill: number;
  text: string;
}

/** The meter of a project with a budget, or null when it has none worth drawing. */
export function budgetMeter(
  project: Pick<Project, "id" | "budget_hours" | "budget_period">,
  month: SecondsById,
  allTime: SecondsById,
): BudgetMeter | null {
  const hours = project.budget_hours;
  if (hours === null || hours === undefined) return null;
  const total = project.budget_period === "total";
  const spent = (total ? allTime.get(project.id) : month.get(project.id)) ?? 0;
  const budget = hours * 3600;
  if (!(budget > 0)) return null;
  const percent = (spent / budget) * 100;
  const state: BudgetState = percent >= 100 ? "over" : percent >= 80 ? "warn" : null;
  let text = `${formatDuration(Math.round(spent))} / ${hours}h ${total ? "total" : "this month"}`;
  if (state === "over") text += " · over budget";
  else if (state === "warn") text += ` · ${Math.round(percent)}%`;
  return { percent, state, fill: Math.min(100, percent), text };
}
