// Bills a client for the billable time of its projects in a period: a live
// preview, then the stored invoice opened as a printable document; and the
// list of saved invoices with their status.
import { useEffect, useMemo, useReducer, useRef, useState } from "react";
import {
  deleteInvoice,
  exportInvoice,
  getClientBilling,
  listInvoices,
  openInvoice,
  previewInvoice,
  setClientBilling,
  setInvoiceStatus,
} from "../../api/commands";
import type { InvoiceInput, InvoiceLine, InvoiceStatus, InvoiceSummary } from "../../api/types";
import { messageDialog, openPath } from "../../api/shell";
import {
  INVOICE_LIST,
  clientBilling,
  clientBillingKey,
  invoiceList,
  invoiceOpening,
  invoicePreview,
  invoicePreviewKey,
  switchAnswer,
} from "../../store/viewLoads";
import { errorText } from "../../bridge";
import { Icon } from "../../design/Icon";
import { localDayKey } from "../../format";
import { useStore } from "../../store/store";
import { showFailure, showToast } from "../../store/toasts";
import { billToReducer, initialBillTo } from "./billTo";
import {
  clientsOf,
  countedExpenses,
  currencyOf,
  defaultInvoiceNumber,
  fixed,
  isOverdue,
  money,
  nextInvoiceNumber,
  previewTotals,
  taxRateOf,
  type ExpenseRow,
} from "./invoiceModel";
import { currentMonthKeys, isDayKey, PERIOD_LABELS, periodBounds, type PeriodKey } from "./period";
import "./invoices.css";

const STATUSES: [InvoiceStatus, string][] = [
  ["draft", "Draft"],
  ["sent", "Sent"],
  ["paid", "Paid"],
];

// A date field's text and the last valid day it held: a cleared or half-typed
// field keeps the period on that day.
interface DayField {
  text: string;
  day: string;
}
const dayField = (day: string): DayField => ({ text: day, day });
const editDay = (f: DayField, text: string): DayField => ({ text, day: isDayKey(text) ? text : f.day });

export function InvoicesView() {
  const projects = useStore((s) => s.projects);
  const settings = useStore((s) => s.settings);
  const clients = useMemo(() => clientsOf(projects), [projects]);

  const [tab, setTab] = useState<"new" | "history">("new");
  const [client, setClient] = useState(() => clients[0] ?? "");
  const [period, setPeriod] = useState<PeriodKey>("month");
  const [custom, setCustom] = useState(() => {
    const k = currentMonthKeys(new Date());
    return { from: dayField(k.from), to: dayField(k.to) };
  });
  const [number, setNumber] = useState(() => defaultInvoiceNumber(new Date()));
  const [taxText, setTaxText] = useState("0");
  const [notes, setNotes] = useState("");
  // Mounted right after a switch, with what the switch asked for its opening.
  const [opening] = useState(() => invoiceOpening(projects, new Date()));
  const [billTo, dispatchBillTo] = useReducer(billToReducer, client, (c: string) => {
    const details = c === opening.client ? switchAnswer<string | null>(clientBillingKey(c)) : undefined;
    const b = initialBillTo(c);
    return details === undefined ? b : billToReducer(b, { kind: "loaded", client: c, details });
  });
  const [due, setDue] = useState("");
  const [expenses, setExpenses] = useState<ExpenseRow[]>([]);
  const [saving, setSaving] = useState(false);
  const [lines, setLines] = useState<InvoiceLine[]>(() =>
    client && client === opening.client ? (switchAnswer<InvoiceLine[]>(invoicePreviewKey(client, opening.from, opening.to)) ?? []) : [],
  );
  const [history, setHistory] = useState<InvoiceSummary[]>(() => switchAnswer<InvoiceSummary[]>(INVOICE_LIST) ?? []);

  // The client list can arrive after the view opened.
  useEffect(() => {
    if (client === "" && clients.length > 0) setClient(clients[0]);
  }, [client, clients]);

  const bounds = periodBounds(period, custom.from.day, custom.to.day, new Date());
  const fromIso = bounds.from.toISOString();
  const toIso = bounds.to.toISOString();

  const previewSeq = useRef(0);
  useEffect(() => {
    const seq = ++previewSeq.current;
    if (!client) {
      setLines([]);
      return;
    }
    const opens = seq === 1 && client === opening.client && fromIso === opening.from && toIso === opening.to;
    (opens ? invoicePreview(client, fromIso, toIso) : previewInvoice(client, fromIso, toIso)).then(
      (l) => seq === previewSeq.current && setLines(l),
      () => seq === previewSeq.current && setLines([]),
    );
  }, [client, fromIso, toIso]);

  const billSeq = useRef(0);
  useEffect(() => {
    dispatchBillTo({ kind: "choose", client });
    const seq = ++billSeq.current;
    if (!client) return;
    (seq === 1 && client === opening.client ? clientBilling(client) : getClientBilling(client)).then(
      (details) => seq === billSeq.current && dispatchBillTo({ kind: "loaded", client, details }),
      (e: unknown) => seq === billSeq.current && dispatchBillTo({ kind: "failed", client, error: errorText(e) }),
    );
  }, [client]);

  const historySeq = useRef(0);
  async function reloadHistory(first = false) {
    const seq = ++historySeq.current;
    try {
      const list = await (first ? invoiceList() : listInvoices());
      if (seq === historySeq.current) setHistory(list);
    } catch {
      // the previous list stays
    }
  }
  useEffect(() => {
    void reloadHistory(true);
  }, []);

  const currency = currencyOf(settings.currency);
  const counted = countedExpenses(expenses);
  const taxRate = taxRateOf(taxText);
  const totals = previewTotals(lines, counted, taxRate);
  const billToReady = billTo.client === client && billTo.ready;

  async function save() {
    if (!client || !billToReady) return;
    const input: InvoiceInput = {
      client,
      from: fromIso,
      to: toIso,
      business_name: settings.businessName,
      business_details: settings.businessDetails,
      client_details: billTo.text,
      logo: settings.logo,
      invoice_number: number,
      issue_date: new Date().toLocaleDateString(),
      due_date: due,
      payment_link: settings.paymentLink,
      expenses: counted,
      tax_rate: taxRate,
      notes,
      currency,
    };
    setSaving(true);
    let path: string;
    try {
      await setClientBilling(client, billTo.text);
      path = await exportInvoice(input);
    } catch (e) {
      showToast("error", "Invoice failed: " + errorText(e));
      setSaving(false);
      return;
    }
    try {
      await openPath(path);
    } catch (e) {
      showToast("error", "Invoice saved, but it could not be opened: " + errorText(e));
    }
    await reloadHistory();
    setSaving(false);
  }

  function duplicate(inv: InvoiceSummary) {
    setClient(inv.client);
    setPeriod("month");
    setNumber(nextInvoiceNumber(inv.number));
    setDue("");
    setExpenses([]);
    setTab("new");
  }

  async function changeStatus(inv: InvoiceSummary, status: string) {
    try {
      await setInvoiceStatus(inv.id, status);
    } catch (e) {
      showFailure(e);
      return;
    }
    await reloadHistory();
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
      yes = await messageDialog("Delete invoice " + inv.number + "?", { kind: "warning", buttons: "okcancel" });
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
    await reloadHistory();
  }

  if (clients.length === 0) {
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

  const clientOptions = client && !clients.includes(client) ? [...clients, client] : clients;
  const todayKey = localDayKey(new Date());
  const setRow = (i: number, patch: Partial<ExpenseRow>) =>
    setExpenses(expenses.map((r, j) => (j === i ? { ...r, ...patch } : r)));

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
              void reloadHistory();
            }}
          >
            History
          </button>
        </div>
      </div>

      {tab === "new" ? (
        <>
          <div className="report-block inv-form">
            <label className="field">
              <span>Client</span>
              <select value={client} onChange={(e) => setClient(e.target.value)}>
                {clientOptions.map((c) => (
                  <option key={c} value={c}>
                    {c}
                  </option>
                ))}
              </select>
            </label>
            <label className="field">
              <span>Period</span>
              <select value={period} onChange={(e) => setPeriod(e.target.value as PeriodKey)}>
                {(Object.keys(PERIOD_LABELS) as PeriodKey[]).map((k) => (
                  <option key={k} value={k}>
                    {PERIOD_LABELS[k]}
                  </option>
                ))}
              </select>
            </label>
            {period === "custom" && (
              <>
                <label className="field">
                  <span>From</span>
                  <input
                    type="date"
                    value={custom.from.text}
                    onChange={(e) => setCustom({ ...custom, from: editDay(custom.from, e.target.value) })}
                  />
                </label>
                <label className="field">
                  <span>To</span>
                  <input
                    type="date"
                    value={custom.to.text}
                    onChange={(e) => setCustom({ ...custom, to: editDay(custom.to, e.target.value) })}
                  />
                </label>
              </>
            )}
            <label className="field">
              <span>Invoice #</span>
              <input type="text" value={number} onChange={(e) => setNumber(e.target.value)} />
            </label>
            <label className="field">
              <span>Tax rate (%)</span>
              <input type="text" inputMode="decimal" value={taxText} onChange={(e) => setTaxText(e.target.value)} />
            </label>
            <label className="field">
              <span>Due date (optional)</span>
              <input type="date" value={due} onChange={(e) => setDue(e.target.value)} />
            </label>
            <label className="field inv-wide">
              <span>Bill-to details (address, email…)</span>
              <textarea
                rows={2}
                value={billTo.text}
                placeholder="Client address / email (saved for this client)"
                onChange={(e) => dispatchBillTo({ kind: "typed", text: e.target.value })}
              />
            </label>
            {billTo.client === client && billTo.failed !== null && (
              <div className="form-error inv-wide" role="alert">
                {`The saved bill-to details could not be loaded: ${billTo.failed}. Type them here to save the invoice.`}
              </div>
            )}
            <div className="field inv-wide">
              <span>Expenses (optional)</span>
              {expenses.map((r, i) => (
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
                  <button
                    type="button"
                    className="icon-btn"
                    title="Remove expense"
                    aria-label="Remove expense"
                    onClick={() => setExpenses(expenses.filter((_, j) => j !== i))}
                  >
                    <Icon name="trash" size={16} />
                  </button>
                </div>
              ))}
              <div>
                <button
                  type="button"
                  className="btn ghost"
                  onClick={() => setExpenses([...expenses, { description: "", amount: "" }])}
                >
                  <Icon name="plus" size={15} /> Add expense
                </button>
              </div>
            </div>
            <label className="field inv-wide">
              <span>Notes (optional)</span>
              <input
                type="text"
                value={notes}
                placeholder="Payment terms, thank-you note…"
                onChange={(e) => setNotes(e.target.value)}
              />
            </label>
          </div>

          <div className="report-block inv-preview">
            <div className="section-title">Preview — {client}</div>
            <table className="inv-table">
              <thead>
                <tr>
                  <th>Project</th>
                  <th className="n">Hours</th>
                  <th className="n">Rate</th>
                  <th className="n">Amount</th>
                </tr>
              </thead>
              <tbody>
                {lines.map((l, i) => (
                  <tr key={`l${i}`}>
                    <td>{l.project}</td>
                    <td className="n">{fixed(l.hours, 2)}</td>
                    <td className="n">{money(currency, l.rate)}</td>
                    <td className="n">{money(currency, l.amount)}</td>
                  </tr>
                ))}
                {counted.map((e, i) => (
                  <tr key={`e${i}`}>
                    <td>{e.description}</td>
                    <td className="n">—</td>
                    <td className="n">—</td>
                    <td className="n">{money(currency, e.amount)}</td>
                  </tr>
                ))}
                {lines.length === 0 && counted.length === 0 && (
                  <tr>
                    <td colSpan={4} className="inv-none muted">
                      No billable time for this client in the selected period.
                    </td>
                  </tr>
                )}
              </tbody>
            </table>
            <div className="inv-totals">
              <div className="inv-total-row">
                <span>Subtotal ({fixed(totals.hours, 2)} h)</span>
                <span className="num">{money(currency, totals.subtotal)}</span>
              </div>
              {taxRate > 0 && (
                <div className="inv-total-row">
                  <span>Tax ({fixed(taxRate, 1)}%)</span>
                  <span className="num">{money(currency, totals.taxAmount)}</span>
                </div>
              )}
              <div className="inv-total-row grand">
                <span>Total</span>
                <span className="num">{money(currency, totals.total)}</span>
              </div>
            </div>
          </div>

          <div className="inv-actions">
            {settings.businessName === "" && (
              <span className="muted inv-tip">Tip: set your business name &amp; logo in Settings → Business profile.</span>
            )}
            <button
              type="button"
              className="btn primary"
              disabled={saving || (lines.length === 0 && counted.length === 0) || !billToReady}
              onClick={() => void save()}
            >
              <Icon name="download" size={15} /> Save &amp; open invoice
            </button>
          </div>
        </>
      ) : (
        <div className="report-block inv-history">
          {history.length === 0 ? (
            <p className="muted">No saved invoices yet.</p>
          ) : (
            history.map((inv) => {
              const overdue = isOverdue(inv, todayKey);
              const pill = overdue ? "overdue" : inv.status;
              return (
                <div className="inv-hist-row" key={inv.id}>
                  <span className={`status-pill status-${pill}`}>{pill}</span>
                  <div className="inv-hist-main">
                    <div className="inv-hist-num">{inv.number}</div>
                    <div className="inv-hist-sub muted">
                      {inv.client} · {inv.issue_date}
                      {inv.due_date ? ` · due ${inv.due_date}` : ""}
                    </div>
                  </div>
                  <div className="inv-hist-total">
                    {inv.currency}
                    {fixed(inv.total, 2)}
                  </div>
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
                  <button
                    type="button"
                    className="icon-btn"
                    title="Duplicate (next number)"
                    aria-label="Duplicate (next number)"
                    onClick={() => duplicate(inv)}
                  >
                    <Icon name="resume" size={16} />
                  </button>
                  <button
                    type="button"
                    className="icon-btn"
                    title="Open"
                    aria-label="Open"
                    onClick={() => void open(inv)}
                  >
                    <Icon name="download" size={16} />
                  </button>
                  <button
                    type="button"
                    className="icon-btn danger"
                    title="Delete"
                    aria-label="Delete"
                    onClick={() => void remove(inv)}
                  >
                    <Icon name="trash" size={16} />
                  </button>
                </div>
              );
            })
          )}
        </div>
      )}
    </section>
  );
}
