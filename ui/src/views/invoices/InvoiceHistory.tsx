// The saved invoices, newest first: each with its status (overdue once its
// due day has passed unpaid), a status choice, and duplicate, open and delete.
import { deleteInvoice, openInvoice, setInvoiceStatus } from "../../api/commands";
import type { InvoiceStatus, InvoiceSummary } from "../../api/types";
import { confirmDialog, openPath } from "../../api/shell";
import { errorText } from "../../bridge";
import { HistoryRow } from "../../design/HistoryRow";
import { IconButton } from "../../design/IconButton";
import { localDayKey } from "../../format/dates";
import { showFailure, showToast } from "../../store/toasts";
import { fixed, isOverdue } from "./invoiceModel";

const STATUSES: [InvoiceStatus, string][] = [
  ["draft", "Draft"],
  ["sent", "Sent"],
  ["paid", "Paid"],
];

export interface InvoiceHistoryProps {
  list: InvoiceSummary[];
  reload: () => Promise<void>;
  onDuplicate: (inv: InvoiceSummary) => void;
}

export function InvoiceHistory({ list, reload, onDuplicate }: InvoiceHistoryProps) {
  async function changeStatus(inv: InvoiceSummary, status: string) {
    try {
      await setInvoiceStatus(inv.id, status);
    } catch (e) {
      showFailure(e);
      return;
    }
    await reload();
  }

  async function open(inv: InvoiceSummary) {
    try {
      await openPath(await openInvoice(inv.id));
    } catch (e) {
      showToast("error", "Could not open: " + errorText(e));
    }
  }

  async function remove(inv: InvoiceSummary) {
    let yes = false;
    try {
      yes = await confirmDialog("Delete invoice " + inv.number + "?");
    } catch (e) {
      showFailure(e);
      return;
    }
    if (!yes) return;
    try {
      await deleteInvoice(inv.id);
    } catch (e) {
      showFailure(e);
      return;
    }
    await reload();
  }

  const todayKey = localDayKey(new Date());
  return (
    <div className="report-block inv-history">
      {list.length === 0 ? (
        <p className="muted">No saved invoices yet.</p>
      ) : (
        list.map((inv) => {
          const pill = isOverdue(inv, todayKey) ? "overdue" : inv.status;
          return (
            <HistoryRow
              key={inv.id}
              lead={<span className={`status-pill status-${pill}`}>{pill}</span>}
              title={inv.number}
              sub={
                <>
                  {inv.client} · {inv.issue_date}
                  {inv.due_date ? ` · due ${inv.due_date}` : ""}
                </>
              }
              total={
                <>
                  {inv.currency}
                  {fixed(inv.total, 2)}
                </>
              }
            >
              <select
                className="input inv-status"
                aria-label="Status"
                value={inv.status}
                onChange={(e) => void changeStatus(inv, e.target.value)}
              >
                {STATUSES.map(([v, label]) => (
                  <option key={v} value={v}>
                    {label}
                  </option>
                ))}
              </select>
              <IconButton icon="resume" label="Duplicate (next number)" onClick={() => onDuplicate(inv)} />
              <IconButton icon="download" label="Open" onClick={() => void open(inv)} />
              <IconButton icon="trash" label="Delete" danger onClick={() => void remove(inv)} />
            </HistoryRow>
          );
        })
      )}
    </div>
  );
}
