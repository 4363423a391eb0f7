// Bills a client for the billable time of its projects in a period: a live
// preview, then the stored invoice opened as a printable document; and the
// list of saved invoices with their status.
import { useState } from "react";
import type { InvoiceSummary } from "../../api/types";
import { Icon } from "../../design/Icon";
import { InvoiceForm } from "./InvoiceForm";
import { InvoiceHistory } from "./InvoiceHistory";
import { useInvoiceDraft } from "./useInvoiceDraft";
import { useInvoiceHistory } from "./useInvoiceHistory";
import "./invoices.css";

export function InvoicesView() {
  const [tab, setTab] = useState<"new" | "history">("new");
  const draft = useInvoiceDraft(() => history.reload());
  const history = useInvoiceHistory();

  if (draft.clients.length === 0) {
    return (
      <section className="view invoices-view">
        <div className="view-head" data-drag-region>
          <h1>Invoices</h1>
        </div>
        <div className="empty inv-empty">
          <div className="empty-ico">
            <Icon name="invoice" size={24} />
          </div>
          <p className="muted">
            To invoice, add a <strong>client</strong> and an <strong>hourly rate</strong> to a project (Projects
            tab), then track some time against it.
          </p>
        </div>
      </section>
    );
  }

  function duplicate(inv: InvoiceSummary) {
    draft.followUp(inv);
    setTab("new");
  }

  return (
    <section className="view invoices-view">
      <div className="view-head" data-drag-region>
        <h1>Invoices</h1>
        <div className="range-tabs" role="tablist">
          <button
            type="button"
            role="tab"
            aria-selected={tab === "new"}
            className={tab === "new" ? "range-tab active" : "range-tab"}
            onClick={() => setTab("new")}
          >
            New
          </button>
          <button
            type="button"
            role="tab"
            aria-selected={tab === "history"}
            className={tab === "history" ? "range-tab active" : "range-tab"}
            onClick={() => {
              setTab("history");
              void history.reload();
            }}
          >
            History
          </button>
        </div>
      </div>
      {tab === "new" ? (
        <InvoiceForm draft={draft} />
      ) : (
        <InvoiceHistory list={history.list} reload={history.reload} onDuplicate={duplicate} />
      )}
    </section>
  );
}
