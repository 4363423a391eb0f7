// The team view's roll-up of imported timesheets. The files come from other
// people: every field is checked for its type before it counts.
import type { TeamMember } from "../../api/types";

export interface ProjectRow {
  label: string;
  seconds: number;
  amount: number;
}

export interface TeamSummary {
  totalSeconds: number;
  totalAmount: number;
  rows: ProjectRow[];
  maxSeconds: number;
}

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);
const text = (v: unknown) => (typeof v === "string" ? v : null);

export function rowLabel(client: unknown, project: unknown): string {
  const c = text(client);
  const p = text(project);
  if (c) return `${c} · ${p ?? "—"}`;
  return p ?? "No project";
}

export function teamSummary(members: TeamMember[]): TeamSummary {
  let totalSeconds = 0;
  let totalAmount = 0;
  const rows = new Map<string, ProjectRow>();
  for (const m of members) {
    totalSeconds += num(m.total_seconds);
    totalAmount += num(m.total_amount);
    let entries: unknown;
    try {
      entries = JSON.parse(m.entries_json);
    } catch {
      continue;
    }
    if (!Array.isArray(entries)) continue;
    for (const e of entries) {
      if (!e || typeof e !== "object") continue;
      const r = e as Record<string, unknown>;
      const label = rowLabel(r.client, r.project);
      let row = rows.get(label);
      if (!row) rows.set(label, (row = { label, seconds: 0, amount: 0 }));
      row.seconds += num(r.seconds);
      row.amount += num(r.amount);
    }
  }
  // Array sort is stable: equal rows keep their first appearance.
  const sorted = [...rows.values()].sort((a, b) => b.seconds - a.seconds);
  return { totalSeconds, totalAmount, rows: sorted, maxSeconds: sorted.length ? sorted[0].seconds : 0 };
}

// The save dialog's suggested name; "/" would make it a path.
export function suggestedFileName(name: string): string {
  return `timesheet-${name.trim().replace(/[\s/]+/g, "-")}.bcteam`;
}

export const barWidth = (seconds: number, max: number) => (max > 0 ? (seconds / max) * 100 : 0);
