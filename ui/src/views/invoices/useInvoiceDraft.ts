// The invoice being made: its client, period and fields, the live preview of
// its billable lines and the client's bill-to details, and saving it as a
// document that opens at once. It lives in the view, so leaving for the
// history tab and back keeps what was typed.
import { useEffect, useMemo, useReducer, useRef, useState } from "react";
import { useLatest } from "../../async/latest";
import { exportInvoice, getClientBilling, previewInvoice, setClientBilling } from "../../api/commands";
import type { InvoiceInput, InvoiceLine, InvoiceSummary } from "../../api/types";
import { openPath } from "../../api/shell";
import { errorText } from "../../bridge";
import { useStore } from "../../store/store";
import { showToast } from "../../store/toasts";
import {
  clientBilling,
  clientBillingKey,
  invoiceOpening,
  invoicePreview,
  invoicePreviewKey,
  switchAnswer,
} from "../../store/viewLoads";
import { billToReducer, initialBillTo } from "./billTo";
import {
  clientsOf,
  countedExpenses,
  currencyOf,
  defaultInvoiceNumber,
  nextInvoiceNumber,
  previewTotals,
  taxRateOf,
  type ExpenseRow,
} from "./invoiceModel";
import { currentMonthKeys, isDayKey, periodBounds, type PeriodKey } from "./period";

// A date field's text and the last valid day it held: a cleared or half-typed
// field keeps the period on that day.
export interface DayField {
  text: string;
  day: string;
}
const dayField = (day: string): DayField => ({ text: day, day });
export const editDay = (f: DayField, text: string): DayField => ({ text, day: isDayKey(text) ? text : f.day });

export function useInvoiceDraft(onSaved: () => Promise<void>) {
  const projects = useStore((s) => s.projects);
  const settings = useStore((s) => s.settings);
  const clients = useMemo(() => clientsOf(projects), [projects]);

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

  // The client list can arrive after the view opened.
  useEffect(() => {
    if (client === "" && clients.length > 0) setClient(clients[0]);
  }, [client, clients]);

  const bounds = periodBounds(period, custom.from.day, custom.to.day, new Date());
  const fromIso = bounds.from.toISOString();
  const toIso = bounds.to.toISOString();

  // The first ask of each may take over the one the view switch started.
  const latestLines = useLatest();
  const linesAsked = useRef(false);
  useEffect(() => {
    const current = latestLines();
    const first = !linesAsked.current;
    linesAsked.current = true;
    if (!client) {
      setLines([]);
      return;
    }
    const opens = first && client === opening.client && fromIso === opening.from && toIso === opening.to;
    (opens ? invoicePreview(client, fromIso, toIso) : previewInvoice(client, fromIso, toIso)).then(
      (l) => current() && setLines(l),
      () => current() && setLines([]),
    );
  }, [client, fromIso, toIso]);

  const latestBillTo = useLatest();
  const billToAsked = useRef(false);
  useEffect(() => {
    dispatchBillTo({ kind: "choose", client });
    const current = latestBillTo();
    const first = !billToAsked.current;
    billToAsked.current = true;
    if (!client) return;
    (first && client === opening.client ? clientBilling(client) : getClientBilling(client)).then(
      (details) => current() && dispatchBillTo({ kind: "loaded", client, details }),
      (e: unknown) => current() && dispatchBillTo({ kind: "failed", client, error: errorText(e) }),
    );
  }, [client]);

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
    await onSaved();
    setSaving(false);
  }

  // A new invoice for the same client, numbered after the one given.
  function followUp(inv: InvoiceSummary) {
    setClient(inv.client);
    setPeriod("month");
    setNumber(nextInvoiceNumber(inv.number));
    setDue("");
    setExpenses([]);
  }

  return {
    clients,
    client,
    setClient,
    period,
    setPeriod,
    custom,
    setCustom,
    number,
    setNumber,
    taxText,
    setTaxText,
    notes,
    setNotes,
    billTo,
    typeBillTo: (text: string) => dispatchBillTo({ kind: "typed", text }),
    due,
    setDue,
    expenses,
    setExpenses,
    saving,
    lines,
    currency,
    counted,
    taxRate,
    totals,
    billToReady,
    businessNameSet: settings.businessName !== "",
    save,
    followUp,
  };
}

export type InvoiceDraft = ReturnType<typeof useInvoiceDraft>;
