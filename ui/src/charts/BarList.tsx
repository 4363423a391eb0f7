// Rows of a label, a bar and its value. One grid holds the whole list, so
// every track has one length and the values stand in a column of their own:
// a longer value never shortens its row's bar.
import type { ReactNode } from "react";
import { barPercent } from "./geometry";
import "./charts.css";

export interface BarRow {
  key: string;
  // Drawn before the label (a colour dot), in a column of its own.
  lead?: ReactNode;
  label: ReactNode;
  seconds: number;
  // The fill's background; the accent gradient when not given.
  fill?: string;
  value: ReactNode;
}

export function BarList({ rows, max, className }: { rows: BarRow[]; max: number; className?: string }) {
  const lead = rows.some((r) => r.lead !== undefined);
  const classes = ["bar-list", lead ? "with-lead" : "", className ?? ""].filter(Boolean).join(" ");
  return (
    <div className={classes}>
      {rows.map((r) => (
        <div key={r.key} className="bar-row">
          {lead && <span className="bar-lead">{r.lead}</span>}
          <span className="bar-label">{r.label}</span>
          <span className="bar-track">
            <span className="bar-fill" style={{ width: `${barPercent(r.seconds, max)}%`, background: r.fill ?? "var(--grad)" }} />
          </span>
          <span className="bar-value">{r.value}</span>
        </div>
      ))}
    </div>
  );
}
