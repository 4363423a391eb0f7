// What the invoice will bill: one line per project with its hours, rate and
// amount, the counted expenses, and the subtotal, tax and total.
import type { Expense, InvoiceLine } from "../../api/types";
import { fixed, money, type Totals } from "./invoiceModel";

export interface InvoicePreviewProps {
  client: string;
  lines: InvoiceLine[];
  counted: Expense[];
  currency: string;
  taxRate: number;
  totals: Totals;
}

export function InvoicePreview({ client, lines, counted, currency, taxRate, totals }: InvoicePreviewProps) {
  return (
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
                No billable time for this client in the selected perio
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

  );
}
