// The invoice being made: its fields, the live preview and the button that
// saves it and opens the document.
import { Icon } from "../../design/Icon";
import { IconButton } from "../../design/IconButton";
import { InvoicePreview } from "./InvoicePreview";
import type { ExpenseRow } from "./invoiceModel";
import { PERIOD_LABELS, type PeriodKey } from "./period";
import { editDay, type InvoiceDraft } from "./useInvoiceDraft";

export function InvoiceForm({ draft: d }: { draft: InvoiceDraft }) {
  // A chosen client no rated project names any more (a duplicated old
  // invoice's) stays in the list while chosen.
  const clientOptions = d.client && !d.clients.includes(d.client) ? [...d.clients, d.client] : d.clients;
  const setRow = (i: number, patch: Partial<ExpenseRow>) =>
    d.setExpenses(d.expenses.map((r, j) => (j === i ? { ...r, ...patch } : r)));

  return (
    <>
      <div className="report-block inv-form">
        <label className="field">
          <span>Client</span>
          <select value={d.client} onChange={(e) => d.setClient(e.target.value)}>
            {clientOptions.map((c) => (
              <option key={c} value={c}>
                {c}
              </option>
            ))}
          </select>
        </label>
        <label className="field">
          <span>Period</span>
          <select value={d.period} onChange={(e) => d.setPeriod(e.target.value as PeriodKey)}>
            {(Object.keys(PERIOD_LABELS) as PeriodKey[]).map((k) => (
              <option key={k} value={k}>
                {PERIOD_LABELS[k]}
              </option>
            ))}
          </select>
        </label>
        {d.period === "custom" && (
          <>
            <label className="field">
              <span>From</span>
              <input
                type="date"
                value={d.custom.from.text}
                onChange={(e) => d.setCustom({ ...d.custom, from: editDay(d.custom.from, e.target.value) })}
              />
            </label>
            <label className="field">
              <span>To</span>
              <input
                type="date"
                value={d.custom.to.text}
                onChange={(e) => d.setCustom({ ...d.custom, to: editDay(d.custom.to, e.target.value) })}
              />
            </label>
          </>
        )}
        <label className="field">
          <span>Invoice #</span>
          <input type="text" value={d.number} onChange={(e) => d.setNumber(e.target.value)} />
        </label>
        <label className="field">
          <span>Tax rate (%)</span>
          <input type="text" inputMode="decimal" value={d.taxText} onChange={(e) => d.setTaxText(e.target.value)} />
        </label>
        <label className="field">
          <span>Due date (optional)</span>
          <input type="date" value={d.due} onChange={(e) => d.setDue(e.target.value)} />
        </label>
        <label className="field inv-wide">
          <span>Bill-to details (address, email…)</span>
          <textarea
            rows={2}
            value={d.billTo.text}
            placeholder="Client address / email (saved for this client)"
            onChange={(e) => d.typeBillTo(e.target.value)}
          />
        </label>
        {d.billTo.client === d.client && d.billTo.failed !== null && (
          <div className="form-error inv-wide" role="alert">
            {`The saved bill-to details could not be loaded: ${d.billTo.failed}. Type them here to save the invoice.`}
          </div>
        )}
        <div className="field inv-wide">
          <span>Expenses (optional)</span>
          {d.expenses.map((r, i) => (
            <div className="inv-expense" key={i}>
              <input
                type="text"
                placeholder="Description"
                aria-label="Expense description"
                value={r.description}
                onChange={(e) => setRow(i, { description: e.target.value })}
              />
              <input
                type="text"
                inputMode="decimal"
                placeholder="0.00"
                aria-label="Expense amount"
                className="inv-amount"
                value={r.amount}
                onChange={(e) => setRow(i, { amount: e.target.value })}
              />
              <IconButton
                icon="trash"
                label="Remove expense"
                onClick={() => d.setExpenses(d.expenses.filter((_, j) => j !== i))}
              />
            </div>
          ))}
          <div>
            <button
              type="button"
              className="btn ghost"
              onClick={() => d.setExpenses([...d.expenses, { description: "", amount: "" }])}
            >
              <Icon name="plus" size={15} /> Add expense
            </button>
          </div>
        </div>
        <label className="field inv-wide">
          <span>Notes (optional)</span>
          <input
            type="text"
            value={d.notes}
            placeholder="Payment terms, thank-you note…"
            onChange={(e) => d.setNotes(e.target.value)}
          />
        </label>
      </div>

      <InvoicePreview
        client={d.client}
        lines={d.lines}
        counted={d.counted}
        currency={d.currency}
        taxRate={d.taxRate}
        totals={d.totals}
      />

      <div className="inv-actions">
        {!d.businessNameSet && (
          <span className="muted inv-tip">Tip: set your business name &amp; logo in Settings → Business profile.</span>
        )}
        <button
          type="button"
          className="btn primary"
          disabled={d.saving || (d.lines.length === 0 && d.counted.length === 0) || !d.billToReady}
          onClick={() => void d.save()}
        >
          <Icon name="download" size={15} /> Save &amp; open invoice
        </button>
      </div>
    </>
  );
}
