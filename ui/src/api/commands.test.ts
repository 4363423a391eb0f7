import { afterEach, describe, expect, it } from "vitest";
import { setBridge } from "../bridge";
import { installFakeBridge } from "../test/fakeBridge";
import * as api from "./commands";
import type { InvoiceInput, ProjectInput } from "./types";

afterEach(() => setBridge(null));

const input: ProjectInput = {
  name: "Site",
  client: null,
  color: "#6366f1",
  hourly_rate: 80,
  budget_hours: null,
  budget_period: null,
  archived: false,
};
const invoice = { client: "Acme", expenses: [], tax_rate: 0 } as unknown as InvoiceInput;
const A = "2024-01-01T00:00:00.000Z";
const B = "2024-02-01T00:00:00.000Z";

// Every command: the call, then the name and the argument object as sent.
const cases: [string, () => Promise<unknown>, Record<string, unknown>][] = [
  ["list_projects", () => api.listProjects(), { includeArchived: false }],
  ["list_projects", () => api.listProjects(true), { includeArchived: true }],
  ["create_project", () => api.createProject(input), { input }],
  ["update_project", () => api.updateProject("p1", input), { id: "p1", input }],
  ["delete_project", () => api.deleteProject("p1"), { id: "p1" }],
  ["list_entries", () => api.listEntries(A, B), { from: A, to: B }],
  ["get_running_entry", () => api.getRunningEntry(), {}],
  ["start_timer", () => api.startTimer(null, ""), { projectId: null, description: "" }],
  ["stop_timer", () => api.stopTimer("e1"), { id: "e1" }],
  [
    "create_entry",
    () => api.createEntry("p1", "d", A, null, true, "a,b"),
    { projectId: "p1", description: "d", start: A, end: null, billable: true, tags: "a,b" },
  ],
  [
    "create_entry",
    () => api.createEntry(null, "d", A, B),
    { projectId: null, description: "d", start: A, end: B },
  ],
  [
    "create_entries",
    () => api.createEntries([{ project_id: null, description: "x", start: A, end: B }]),
    { entries: [{ project_id: null, description: "x", start: A, end: B }] },
  ],
  [
    "update_entry",
    () => api.updateEntry("e1", null, "d", A, B, false, ""),
    { id: "e1", projectId: null, description: "d", start: A, end: B, billable: false, tags: "" },
  ],
  ["delete_entry", () => api.deleteEntry("e1"), { id: "e1" }],
  ["daily_totals", () => api.dailyTotals(A, B), { from: A, to: B }],
  ["project_totals", () => api.projectTotals(), {}],
  ["all_time_stats", () => api.allTimeStats(), {}],
  ["export_csv", () => api.exportCsv("/t/x.csv", A, B), { path: "/t/x.csv", from: A, to: B }],
  ["export_pdf_report", () => api.exportPdfReport(A, B), { from: A, to: B }],
  ["get_auto_tracking", () => api.getAutoTracking(), {}],
  ["set_auto_tracking", () => api.setAutoTracking(true), { enabled: true }],
  ["get_browser_detail", () => api.getBrowserDetail(), {}],
  ["set_browser_detail", () => api.setBrowserDetail(false), { enabled: false }],
  ["list_activity", () => api.listActivity(A, B), { from: A, to: B }],
  ["list_rules", () => api.listRules(), {}],
  [
    "create_rule",
    () => api.createRule("domain", "github.com", "p1"),
    { matchType: "domain", pattern: "github.com", projectId: "p1" },
  ],
  ["delete_rule", () => api.deleteRule("r1"), { id: "r1" }],
  ["get_idle_seconds", () => api.getIdleSeconds(), {}],
  ["show_main_window", () => api.showMainWindow(), {}],
  ["export_backup", () => api.exportBackup("/b", "pw"), { path: "/b", passphrase: "pw" }],
  ["import_backup", () => api.importBackup("/b", "pw"), { path: "/b", passphrase: "pw" }],
  ["import_csv", () => api.importCsv("/c.csv"), { path: "/c.csv" }],
  ["import_ics", () => api.importIcs("/c.ics"), { path: "/c.ics" }],
  [
    "read_calendar_events",
    () => api.readCalendarEvents("/c.ics", A, B),
    { path: "/c.ics", from: A, to: B },
  ],
  [
    "export_team_timesheet",
    () => api.exportTeamTimesheet("/t.json", "Ann", A, B),
    { path: "/t.json", member: "Ann", from: A, to: B },
  ],
  ["import_team_timesheet", () => api.importTeamTimesheet("/t.json"), { path: "/t.json" }],
  ["list_team_members", () => api.listTeamMembers(), {}],
  ["list_team_summary", () => api.listTeamSummary(), {}],
  ["delete_team_member", () => api.deleteTeamMember("m1"), { id: "m1" }],
  ["get_sync_info", () => api.getSyncInfo(), {}],
  ["set_sync_folder", () => api.setSyncFolder("/s"), { folder: "/s" }],
  ["sync_now", () => api.syncNow("pw"), { passphrase: "pw" }],
  ["set_auto_sync", () => api.setAutoSync(true, "pw"), { enabled: true, passphrase: "pw" }],
  ["preview_invoice", () => api.previewInvoice("Acme", A, B), { client: "Acme", from: A, to: B }],
  ["export_invoice", () => api.exportInvoice(invoice), { input: invoice }],
  ["list_invoices", () => api.listInvoices(), {}],
  ["set_invoice_status", () => api.setInvoiceStatus("i1", "paid"), { id: "i1", status: "paid" }],
  ["delete_invoice", () => api.deleteInvoice("i1"), { id: "i1" }],
  ["open_invoice", () => api.openInvoice("i1"), { id: "i1" }],
  ["get_client_billing", () => api.getClientBilling("Acme"), { client: "Acme" }],
  [
    "set_client_billing",
    () => api.setClientBilling("Acme", "Line 1\nLine 2"),
    { client: "Acme", details: "Line 1\nLine 2" },
  ],
];

describe("command client", () => {
  it("has one function per application command", () => {
    expect(new Set(cases.map((c) => c[0])).size).toBe(49);
    expect(Object.keys(api).length).toBe(49);
  });

  it.each(cases)("%s sends its arguments by name, in order", async (name, run, args) => {
    const fake = installFakeBridge({ [name]: () => ({ answer: name }) });
    expect(await run()).toEqual({ answer: name });
    expect(fake.calls).toHaveLength(1);
    expect(fake.calls[0][0]).toBe(name);
    expect(fake.calls[0][1]).toStrictEqual(args);
    expect(Object.keys(fake.calls[0][1])).toEqual(Object.keys(args));
  });

  it("rejects with the shell's text exactly, without retrying", async () => {
    const text = "End time must be at or after the start time.";
    const fake = installFakeBridge({
      update_entry: () => {
        throw text;
      },
    });
    await expect(api.updateEntry("e1", null, "", A, A)).rejects.toBe(text);
    expect(fake.calls).toHaveLength(1);
  });
});
