// Every write a view sends, refused by the core: the refusal's own text
// appears, and what the view shows stays as stored.
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { InvoiceSummary, TeamSummaryAnswer, TimeEntry } from "../api/types";
import { useStore } from "../store/store";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { project } from "../test/records";
import { resetStore } from "../test/storeReset";
import { ActivityView } from "./activity/ActivityView";
import { InvoicesView } from "./invoices/InvoicesView";
import { ProjectsView } from "./projects/ProjectsView";
import { SettingsView } from "./settings/SettingsView";
import { TeamView } from "./team/TeamView";
import { EntryRow } from "./timer/EntryRow";
import { TimerBar } from "./timer/TimerBar";
import { useToasts } from "../store/toasts";

const invoice: InvoiceSummary = {
  id: "i1",
  number: "INV-009",
  client: "Acme",
  status: "sent",
  currency: "€",
  total: 100,
  issue_date: "1/6/2025",
  due_date: null,
  created_at: "2025-01-06T00:00:00.000Z",
};

const team: TeamSummaryAnswer = {
  members: [
    {
      id: "m1",
      member: "Ada",
      from_ts: "2025-01-01T00:00:00.000Z",
      to_ts: "2025-01-31T23:59:59.999Z",
      total_seconds: 7200,
      total_amount: 0,
      imported_at: "2025-02-01T00:00:00.000Z",
    },
  ],
  rows: [],
};

const done: TimeEntry = {
  id: "e1",
  project_id: null,
  description: "copy",
  start: new Date(2025, 0, 6, 9).toISOString(),
  end: new Date(2025, 0, 6, 10).toISOString(),
  billable: true,
  tags: "",
  created_at: new Date(2025, 0, 6, 9).toISOString(),
};
const running: TimeEntry = { ...done, id: "r1", end: null };

// Answers to every read the views make on the way; writes are added per case.
const READS = {
  list_invoices: () => [invoice],
  preview_invoice: () => [],
  get_client_billing: () => "",
  list_team_summary: () => team,
  project_totals: () => [],
  list_activity: () => [],
  list_projects: () => [],
  list_entries: () => [],
  get_running_entry: () => null,
  list_rules: () => [],
  get_sync_info: () => ({ folder: "/sync", last: null, device: "abcdef0123456789", auto: false, has_pass: false }),
};

const byName = (name: string) => screen.getByRole("button", { name });

interface Case {
  name: string;
  command: string;
  view: () => ReactElement;
  store?: () => void;
  act: () => unknown;
  // What the view still shows after the refusal.
  kept?: () => void;
}

// The invoices view of a billed client, on its History tab.
const invoiceHistory = {
  view: () => <InvoicesView />,
  store: () => useStore.setState({ projects: [project("1", { client: "Acme", hourly_rate: 50 })] }),
  open: async () => fireEvent.click(await screen.findByText("History")),
};

const CASES: Case[] = [
  {
    name: "deleting an invoice",
    command: "delete_invoice",
    ...invoiceHistory,
    act: async () => {
      await invoiceHistory.open();
      fireEvent.click(await screen.findByRole("button", { name: "Delete" }));
    },
    kept: () => expect(screen.getByText("INV-009")).toBeTruthy(),
  },
  {
    name: "changing an invoice's status",
    command: "set_invoice_status",
    ...invoiceHistory,
    act: async () => {
      await invoiceHistory.open();
      fireEvent.change(await screen.findByLabelText("Status"), { target: { value: "paid" } });
    },
    kept: () => expect((screen.getByLabelText("Status") as HTMLSelectElement).value).toBe("sent"),
  },
  {
    name: "deleting a project",
    command: "delete_project",
    view: () => <ProjectsView />,
    store: () => useStore.setState({ projects: [project("p1", { name: "Website" })] }),
    act: () => fireEvent.click(byName("Delete")),
    kept: () => expect(screen.getByText("Website")).toBeTruthy(),
  },
  {
    name: "removing a teammate's timesheet",
    command: "delete_team_member",
    view: () => <TeamView />,
    act: async () => fireEvent.click(await screen.findByRole("button", { name: /Remove/ })),
    kept: () => expect(screen.getAllByText(/Ada/).length).toBeGreaterThan(0),
  },
  {
    name: "turning tracking on in the Activity view",
    command: "set_auto_tracking",
    view: () => <ActivityView />,
    act: () => fireEvent.click(byName("Turn on")),
    kept: () => expect(screen.getByText("Automatic tracking is off.")).toBeTruthy(),
  },
  {
    name: "turning tracking on in Settings",
    command: "set_auto_tracking",
    view: () => <SettingsView />,
    act: () => fireEvent.click(screen.getByLabelText("Automatically record foreground app usage")),
    kept: () => expect(useStore.getState().autoTracking).toBe(false),
  },
  {
    name: "turning domain detail on",
    command: "set_browser_detail",
    view: () => <SettingsView />,
    store: () => useStore.setState({ autoTracking: true }),
    act: () => fireEvent.click(screen.getByLabelText(/browser tab's/)),
    kept: () => expect(useStore.getState().browserDetail).toBe(false),
  },
  {
    name: "deleting a rule",
    command: "delete_rule",
    view: () => <SettingsView />,
    store: () =>
      useStore.setState({
        rules: [{ id: "r1", match_type: "app", pattern: "Code", project_id: "p1", created_at: "" }],
      }),
    act: () => fireEvent.click(byName("Delete rule")),
    kept: () => expect(screen.getByText("Code")).toBeTruthy(),
  },
  {
    name: "choosing a sync folder",
    command: "set_sync_folder",
    view: () => <SettingsView />,
    act: async () => fireEvent.click(await screen.findByRole("button", { name: "Change folder" })),
    kept: () => expect(screen.getByText("/sync")).toBeTruthy(),
  },
  {
    name: "turning sync off",
    command: "set_auto_sync",
    view: () => <SettingsView />,
    act: async () => fireEvent.click(await screen.findByRole("button", { name: "Turn off" })),
    kept: () => expect(screen.getByText("/sync")).toBeTruthy(),
  },
  {
    name: "starting the timer from the bar",
    command: "start_timer",
    view: () => <TimerBar />,
    act: () => fireEvent.click(byName("Start")),
    kept: () => expect(useStore.getState().running).toBeNull(),
  },
  {
    name: "stopping the timer from the bar",
    command: "stop_timer",
    view: () => <TimerBar />,
    store: () => useStore.setState({ running, entries: [running] }),
    act: () => fireEvent.click(byName("Stop")),
    kept: () => expect(useStore.getState().running).toEqual(running),
  },
  {
    name: "resuming an entry",
    command: "start_timer",
    view: () => <EntryRow entry={done} onOpen={() => {}} />,
    act: () => fireEvent.click(byName("Resume")),
    kept: () => expect(useStore.getState().running).toBeNull(),
  },
  {
    name: "deleting an entry from its row",
    command: "delete_entry",
    view: () => <EntryRow entry={done} onOpen={() => {}} />,
    store: () => useStore.setState({ entries: [done] }),
    act: () => fireEvent.click(byName("Delete")),
    kept: () => expect(useStore.getState().entries).toEqual([done]),
  },
];

let fake: FakeBridge;
beforeEach(() => {
  resetStore();
  localStorage.clear();
  fake = installFakeBridge({ ...READS });
  fake.services["app.version"] = () => "0.26.1";
  fake.services["dialog.message"] = () => true;
  fake.services["dialog.open"] = () => "/elsewhere";
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

describe("a refused write says so", () => {
  it.each(CASES)("$name", async (c) => {
    const said = `${c.command} refused: disk I/O error`;
    fake.handlers[c.command] = () => {
      throw said;
    };
    c.store?.();
    render(c.view());
    await settle();
    await c.act();
    await settle();
    expect(fake.names()).toContain(c.command);
    expect(useToasts.getState().toasts.map((t) => [t.kind, t.text])).toEqual([["error", said]]);
    c.kept?.();
  });
});
