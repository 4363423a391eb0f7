import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, test } from "vitest";
import type { InvoiceSummary } from "../../api/types";
import { useStore } from "../../store/store";
import { deferred, installFakeBridge, type Deferred, type FakeBridge } from "../../test/fakeBridge";
import { project } from "../../test/records";
import { resetStore } from "../../test/storeReset";
import { InvoicesView } from "./InvoicesView";
import { useToasts } from "../../store/toasts";

const line = { project: "Site", hours: 2, rate: 50, amount: 100 };
const summary = (over: Partial<InvoiceSummary> = {}): InvoiceSummary => ({
  id: "i1",
  number: "INV-009",
  client: "Acme",
  status: "sent",
  currency: "€",
  total: 1234.5,
  issue_date: "1/6/2025",
  due_date: "2000-01-01",
  created_at: "2025-01-06T00:00:00.000Z",
  ...over,
});

let fake: FakeBridge;
let history: InvoiceSummary[];
beforeEach(() => {
  resetStore();
  useStore.setState({
    projects: [
      project("1", { client: "Bolt", hourly_rate: 80 }),
      project("2", { client: "Acme", hourly_rate: 50 }),
    ],
  });
  history = [];
  fake = installFakeBridge({
    preview_invoice: () => [line],
    get_client_billing: ({ client }) => `${client} street`,
    set_client_billing: () => null,
    export_invoice: () => "/cache/brindlecove-invoice.html",
    list_invoices: () => history,
    set_invoice_status: () => null,
    open_invoice: () => "/cache/brindlecove-invoice.html",
    delete_invoice: () => null,
  });
  fake.services["opener.open_path"] = () => null;
});
afterEach(cleanup);

const flush = () => act(async () => {});
const saveButton = () => screen.getByText(/Save & open invoice/).closest("button") as HTMLButtonElement;
const billTo = () => screen.getByLabelText("Bill-to details (address, email…)") as HTMLTextAreaElement;
const toasts = () => useToasts.getState().toasts.map((t) => t.text);
const argsOf = (name: string) => fake.calls.filter((c) => c[0] === name).map((c) => c[1]);

test("no client: only the head and the hint", async () => {
  useStore.setState({ projects: [project("1", { client: "Acme", hourly_rate: null })] });
  render(<InvoicesView />);
  await flush();
  expect(document.querySelector(".empty")!.textContent).toBe(
    "To invoice, add a client and an hourly rate to a project (Projects tab), then track some time against it.",
  );
  expect(document.querySelectorAll("strong").length).toBe(2);
  expect(document.querySelector(".range-tab")).toBeNull();
});

test("save: billing, export with all fifteen fields, open, reload — in that order", async () => {
  useStore.getState().setSettings({ businessName: "Me", currency: "" });
  render(<InvoicesView />);
  await flush();
  expect((screen.getByLabelText("Client") as HTMLSelectElement).value).toBe("Acme");
  expect(billTo().value).toBe("Acme street");
  fireEvent.change(screen.getByLabelText("Tax rate (%)"), { target: { value: "10" } });
  fireEvent.click(screen.getByText("Add expense"));
  fireEvent.change(screen.getByLabelText("Expense description"), { target: { value: " Hotel " } });
  fireEvent.change(screen.getByLabelText("Expense amount"), { target: { value: "20" } });
  expect(screen.getByText("Subtotal (2.00 h)").nextElementSibling!.textContent).toBe("$120.00");
  expect(screen.getByText("Tax (10.0%)").nextElementSibling!.textContent).toBe("$12.00");
  expect(screen.getByText("Total").nextElementSibling!.textContent).toBe("$132.00");
  fake.calls.length = 0;
  fireEvent.click(saveButton());
  await flush();
  expect(fake.names()).toEqual(["set_client_billing", "export_invoice", "opener.open_path", "list_invoices"]);
  expect(argsOf("set_client_billing")[0]).toEqual({ client: "Acme", details: "Acme street" });
  const input = argsOf("export_invoice")[0].input as Record<string, unknown>;
  expect(Object.keys(input).sort()).toEqual(
    [
      "business_details", "business_name", "client", "client_details", "currency", "due_date", "expenses",
      "from", "invoice_number", "issue_date", "logo", "notes", "payment_link", "tax_rate", "to",
    ].sort(),
  );
  expect(input).toMatchObject({
    client: "Acme",
    business_name: "Me",
    currency: "$",
    tax_rate: 10,
    due_date: "",
    expenses: [{ description: "Hotel", amount: 20 }],
    invoice_number: expect.stringMatching(/^INV-\d{6}$/),
  });
  expect(argsOf("opener.open_path")[0]).toEqual({ path: "/cache/brindlecove-invoice.html" });
  expect(saveButton().disabled).toBe(false);
});

test("switching client: the old client's late address is never written under the new one", async () => {
  const answers: Record<string, Deferred<string | null>> = {};
  fake.handlers.get_client_billing = ({ client }) => (answers[client as string] = deferred()).promise;
  render(<InvoicesView />);
  await flush();
  expect(saveButton().disabled).toBe(true); // Acme's text has not loaded
  fireEvent.change(screen.getByLabelText("Client"), { target: { value: "Bolt" } });
  await flush();
  await act(async () => answers.Acme.resolve("Acme street"));
  expect(billTo().value).toBe("");
  expect(saveButton().disabled).toBe(true);
  await act(async () => answers.Bolt.reject("database is locked"));
  expect(billTo().value).toBe("");
  expect(saveButton().disabled).toBe(true);
  fireEvent.change(billTo(), { target: { value: "Bolt road" } });
  expect(saveButton().disabled).toBe(false);
  fireEvent.click(saveButton());
  await flush();
  expect(argsOf("set_client_billing")).toEqual([{ client: "Bolt", details: "Bolt road" }]);
});

test("a failed load after a switch clears the previous client's address", async () => {
  render(<InvoicesView />);
  await flush();
  expect(billTo().value).toBe("Acme street");
  fake.handlers.get_client_billing = () => {
    throw "no";
  };
  fireEvent.change(screen.getByLabelText("Client"), { target: { value: "Bolt" } });
  await flush();
  expect(billTo().value).toBe("");
  expect(saveButton().disabled).toBe(true);
  expect(screen.getByRole("alert").textContent).toBe(
    "The saved bill-to details could not be loaded: no. Type them here to save the invoice.",
  );
  fireEvent.change(billTo(), { target: { value: "Bolt road" } });
  expect(screen.queryByRole("alert")).toBeNull();
  expect(saveButton().disabled).toBe(false);
});

test("a late preview for an earlier client is dropped", async () => {
  const answers: Record<string, Deferred<unknown>> = {};
  fake.handlers.preview_invoice = ({ client }) => (answers[client as string] = deferred()).promise;
  render(<InvoicesView />);
  await flush();
  fireEvent.change(screen.getByLabelText("Client"), { target: { value: "Bolt" } });
  await flush();
  await act(async () => answers.Bolt.resolve([{ project: "Bolt work", hours: 1, rate: 80, amount: 80 }]));
  await act(async () => answers.Acme.resolve([line]));
  expect(screen.getByText("Bolt work")).toBeTruthy();
  expect(screen.queryByText("Site")).toBeNull();
});

test("an unreadable tax rate counts as none and never shows Infinity", async () => {
  render(<InvoicesView />);
  await flush();
  fireEvent.change(screen.getByLabelText("Tax rate (%)"), { target: { value: "Infinity" } });
  expect(screen.queryByText(/Tax \(/)).toBeNull();
  expect(document.body.textContent).not.toMatch(/Infinity/);
  fireEvent.click(saveButton());
  await flush();
  expect((argsOf("export_invoice")[0].input as { tax_rate: number }).tax_rate).toBe(0);
});

test("the document not opening still reloads the history and says the invoice was saved", async () => {
  fake.services["opener.open_path"] = () => {
    throw "no application for this file";
  };
  render(<InvoicesView />);
  await flush();
  fake.calls.length = 0;
  fireEvent.click(saveButton());
  await flush();
  expect(fake.names()).toContain("list_invoices");
  expect(toasts()).toEqual(["Invoice saved, but it could not be opened: no application for this file"]);
});

test("a refused save toasts and clears saving", async () => {
  fake.handlers.export_invoice = () => {
    throw "An invoice number is required.";
  };
  render(<InvoicesView />);
  await flush();
  fireEvent.click(saveButton());
  await flush();
  expect(toasts()).toEqual(["Invoice failed: An invoice number is required."]);
  expect(fake.names()).not.toContain("opener.open_path");
  expect(saveButton().disabled).toBe(false);
});

test("history: overdue pill over the stored status, duplicate, delete after the system's confirmation", async () => {
  history = [summary(), summary({ id: "i2", number: "Q3", status: "paid", due_date: null, currency: "$", total: 5 })];
  let answer = false;
  fake.services["dialog.message"] = () => answer;
  render(<InvoicesView />);
  await flush();
  fireEvent.click(screen.getByText("History"));
  await flush();
  const rows = [...document.querySelectorAll(".inv-hist-row")];
  expect(rows[0].querySelector(".status-pill")!.className).toBe("status-pill status-overdue");
  expect((rows[0].querySelector("select") as HTMLSelectElement).value).toBe("sent");
  expect(rows[0].querySelector(".inv-hist-total")!.textContent).toBe("€1234.50");
  expect(rows[0].querySelector(".inv-hist-sub")!.textContent).toBe("Acme · 1/6/2025 · due 2000-01-01");
  expect(rows[1].querySelector(".status-pill")!.textContent).toBe("paid");

  fireEvent.click(rows[1].querySelector('[title="Delete"]')!);
  await flush();
  expect(argsOf("dialog.message")[0]).toMatchObject({ message: "Delete invoice Q3?" });
  expect(fake.names()).not.toContain("delete_invoice");
  answer = true;
  fireEvent.click(rows[1].querySelector('[title="Delete"]')!);
  await flush();
  expect(argsOf("delete_invoice")).toEqual([{ id: "i2" }]);

  fireEvent.click(document.querySelector('[title="Duplicate (next number)"]')!);
  await flush();
  expect((screen.getByLabelText("Invoice #") as HTMLInputElement).value).toBe("INV-010");
  expect((screen.getByLabelText("Client") as HTMLSelectElement).value).toBe("Acme");
});

test("a failed status change leaves the stored status shown and says why", async () => {
  history = [summary()];
  fake.handlers.set_invoice_status = () => {
    throw "Invoice not found.";
  };
  render(<InvoicesView />);
  await flush();
  fireEvent.click(screen.getByText("History"));
  await flush();
  const select = screen.getByLabelText("Status") as HTMLSelectElement;
  fireEvent.change(select, { target: { value: "paid" } });
  await flush();
  expect(argsOf("set_invoice_status")).toEqual([{ id: "i1", status: "paid" }]);
  expect((screen.getByLabelText("Status") as HTMLSelectElement).value).toBe("sent");
  expect(toasts()).toEqual(["Invoice not found."]);
});

test("a cleared custom day keeps the last valid day in the bounds", async () => {
  render(<InvoicesView />);
  await flush();
  fireEvent.change(screen.getByLabelText("Period"), { target: { value: "custom" } });
  fireEvent.change(screen.getByLabelText("From"), { target: { value: "2025-03-02" } });
  await flush();
  fireEvent.change(screen.getByLabelText("From"), { target: { value: "" } });
  await flush();
  const sent = argsOf("preview_invoice");
  const last = sent[sent.length - 1];
  expect(last.from).toBe(new Date(2025, 2, 2).toISOString());
});

test("what was typed in the form outlives a look at the history", async () => {
  render(<InvoicesView />);
  await flush();
  fireEvent.change(screen.getByLabelText("Client"), { target: { value: "Bolt" } });
  fireEvent.change(screen.getByLabelText("Invoice #"), { target: { value: "INV-777" } });
  fireEvent.click(screen.getByText("Add expense"));
  fireEvent.change(screen.getByLabelText("Expense amount"), { target: { value: "20" } });
  fireEvent.change(billTo(), { target: { value: "Typed address" } });
  await flush();
  fireEvent.click(screen.getByText("History"));
  await flush();
  expect(screen.queryByLabelText("Invoice #")).toBeNull();
  fireEvent.click(screen.getByText("New"));
  await flush();
  expect((screen.getByLabelText("Client") as HTMLSelectElement).value).toBe("Bolt");
  expect((screen.getByLabelText("Invoice #") as HTMLInputElement).value).toBe("INV-777");
  expect((screen.getByLabelText("Expense amount") as HTMLInputElement).value).toBe("20");
  expect(billTo().value).toBe("Typed address");
});
