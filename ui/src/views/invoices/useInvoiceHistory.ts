// The saved invoices as the core last listed them. A list that fails to
// load leaves the previous one; of overlapping reloads the latest counts.
import { useEffect, useState } from "react";
import { useLatest } from "../../async/latest";
import { listInvoices } from "../../api/commands";
import type { InvoiceSummary } from "../../api/types";
import { INVOICE_LIST, invoiceList, switchAnswer } from "../../store/viewLoads";

export function useInvoiceHistory() {
  const [list, setList] = useState<InvoiceSummary[]>(() => switchAnswer<InvoiceSummary[]>(INVOICE_LIST) ?? []);
  const latest = useLatest();

  async function reload(first = false) {
    const current = latest();
    try {
      const answer = await (first ? invoiceList() : listInvoices());
      if (current()) setList(answer);
    } catch {
      // the previous list stays
    }
  }
  useEffect(() => {
    void reload(true);
  }, []);

  return { list, reload: () => reload() };
}
