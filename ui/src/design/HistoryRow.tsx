// One stored item in a list of them (a saved invoice, a teammate's
// timesheet): an optional mark before it, its name over a muted line, its
// figure on the right and then the row's own controls.
import type { ReactNode } from "react";
import "./history.css";

export interface HistoryRowProps {
  lead?: ReactNode;
  title: ReactNode;
  sub: ReactNode;
  total: ReactNode;
  children?: ReactNode;
}

export function HistoryRow({ lead, title, sub, total, children }: HistoryRowProps) {
  return (
    <div className="inv-hist-row">
      {lead}
      <div className="inv-hist-main">
        <div className="inv-hist-num">{title}</div>
        <div className="inv-hist-sub muted">{sub}</div>
      </div>
      <div className="inv-hist-total">{total}</div>
      {children}
    </div>
  );
}
