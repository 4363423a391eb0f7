// The team view's roll-up of imported timesheets. The files come from other
// people: every number is checked for its type before it counts.
import type { TeamMemberRow, TeamProjectRow } from "../../api/types";

export type ProjectRow = TeamProjectRow;

export interface TeamSummary {
  totalSeconds: number;
  totalAmount: number;
  rows: ProjectRow[];
  maxSeconds: number;
}

const num = (v: unknown) => (typeof v === "number" && Number.isFinite(v) ? v : 0);

// The totals of the members and their project rows (as the core adds them
// up from the entries, in first-appearance order), largest first.
export function teamSummary(members: TeamMemberRow[], projectRows: ProjectRow[]): TeamSummary {
  let totalSeconds = 0;
  let totalAmount = 0;
  for (const m of members) {
    totalSeconds += num(m.total_seconds);
    totalAmount += num(m.total_amount);
  }
  const rows = projectRows.map((r) => ({ label: String(r.label), seconds: num(r.seconds), amount: num(r.amount) }));
  // Array sort is stable: equal rows keep their first appearance.
  const sorted = rows.sort((a, b) => b.seconds - a.seconds);
  return { totalSeconds, totalAmount, rows: sorted, maxSeconds: sorted.length ? sorted[0].seconds : 0 };
}

// The save dialog's suggested name; "/" would make it a path.
export function suggestedFileName(name: string): string {
  return `timesheet-${name.trim().replace(/[\s/]+/g, "-")}.bcteam`;
}
