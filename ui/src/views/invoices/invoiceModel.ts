// What the invoices view computes itself: the clients, the preview figures,
// the money text, numbering and the overdue mark. Billing proper is done by
// the invoice commands; these follow the same rules so the preview matches.
import type { Expense, InvoiceLine, InvoiceSummary, Project } from "../../api/types";
import { pad2 } from "../../format/dates";

// Distinct client texts of rated projects (archived ones too), in plain
// code-unit order.
export function clientsOf(projects: Project[]): string[] {
  const set = new Set<string>();
  for (const p of projects) if (p.client && p.hourly_rate !== null) set.add(p.client);
  return [...set].sort();
}

// A finite plain decimal ("7.5", "-5", ".5", "1e2" is not one), else null.
// Number() alone would take "Infinity", hex and empty text.
export function parseDecimal(text: string): number | null {
  const t = text.trim();
  if (!/^[+-]?(\d+\.?\d*|\.\d+)$/.test(t)) return null;
  const n = Number(t);
  return Number.isFinite(n) ? n : null;
}

export const taxRateOf = (text: string) => Math.max(0, parseDecimal(text) ?? 0);

export interface ExpenseRow {
  description: string;
  amount: string;
}

export function countedExpenses(rows: ExpenseRow[]): Expense[] {
  const out: Expense[] = [];
  for (const r of rows) {
    const description = r.description.trim();
    const amount = parseDecimal(r.amount) ?? 0;
    if (description && amount > 0) out.push({ description, amount });
  }
  return out;
}

export interface Totals {
  hours: number;
  lineTotal: number;
  expenseTotal: number;
  subtotal: number;
  taxRate: number;
  taxAmount: number;
  total: number;
}

// Unrounded, summed in the order the command sums them; only the text is
// rounded.
export function previewTotals(lines: InvoiceLine[], expenses: Expense[], taxRate: number): Totals {
  let hours = 0;
  let lineTotal = 0;
  for (const l of lines) {
    hours += l.hours;
    lineTotal += l.amount;
  }
  let expenseTotal = 0;
  for (const e of expenses) expenseTotal += e.amount;
  const subtotal = lineTotal + expenseTotal;
  const taxAmount = (subtotal * taxRate) / 100;
  return { hours, lineTotal, expenseTotal, subtotal, taxRate, taxAmount, total: subtotal + taxAmount };
}

// x with the given decimals, from its exact value, an exact tie going to the
// even digit: the printed invoice writes its figures this way.
export function fixed(x: number, digits: number): string {
  const plain = x.toFixed(digits);
  if (!Number.isFinite(x)) return plain;
  const wide = x.toFixed(digits + 25);
  const tail = wide.slice(wide.length - 25);
  if (!/^50*$/.test(tail)) return plain;
  const down = wide.slice(0, wide.length - 25);
  const last = Number(down[down.length - 1]);
  return last % 2 === 0 ? down : plain;
}

export const money = (currency: string, x: number) => currency + fixed(x, 2);

export const currencyOf = (setting: string) => setting || "$";

export const defaultInvoiceNumber = (now: Date) =>
  `INV-${String(now.getFullYear()).padStart(4, "0")}${pad2(now.getMonth() + 1)}`;

// The trailing digit run counted up by value, keeping its width; "-2" added
// when there is no run or its value is not a safe integer.
export function nextInvoiceNumber(number: string): string {
  const m = /\d+$/.exec(number);
  if (m) {
    const value = Number(m[0]);
    if (Number.isSafeInteger(value) && Number.isSafeInteger(value + 1)) {
      return number.slice(0, m.index) + String(value + 1).padStart(m[0].length, "0");
    }
  }
  return `${number}-2`;
}

export function isOverdue(inv: Pick<InvoiceSummary, "status" | "due_date">, todayKey: string): boolean {
  return inv.status !== "paid" && !!inv.due_date && inv.due_date < todayKey;
}
