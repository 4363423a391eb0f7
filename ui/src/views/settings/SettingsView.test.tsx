import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../../store/store";
import { answerConfirm, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { project } from "../../test/records";
import { resetStore } from "../../test/storeReset";
import { SettingsView } from "./SettingsView";
import { useToasts } from "../../store/toasts";

let fake: FakeBridge;
let syncInfo: Record<string, unknown>;
const toasts = () => useToasts.getState().toasts.map((t) => [t.kind, t.text]);
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));
const commands = () => fake.calls.filter(([n]) => !n.includes(".")).map(([n]) => n);

beforeEach(async () => {
  resetStore();
  localStorage.clear();
  syncInfo = { folder: null, last: null, device: "abcdef0123456789", auto: false, has_pass: false };
  fake = installFakeBridge({
    get_sync_info: () => syncInfo,
    set_auto_tracking: () => null,
    set_browser_detail: () => null,
    list_projects: () => [],
    list_entries: () => [],
    get_running_entry: () => null,
    get_auto_tracking: () => false,
    get_browser_detail: () => false,
    list_rules: () => [],
  });
  fake.services["app.version"] = () => "0.26.1";
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function show() {
  render(<SettingsView />);
  await settle();
  // The sync section has drawn what get_sync_info answered.
  await screen.findByText(syncInfo.folder ? "Sync now" : /Choose sync folder/);
}

describe("SettingsView", () => {
  it("draws the sections in order with the version", async () => {
    await show();
    expect([...document.querySelectorAll(".section-title")].map((n) => n.textContent)).toEqual([
      "Automatic activity tracking",
      "Auto-assignment rules",
      "Idle detection",
      "Long-running timer nudge",
      "Updates",
      "Daily review",
      "Focus sessions",
      "Calendar overlay",
      "Weekly focus goal",
      "Business profile",
      "Sync across devices",
      "Backup",
      "Import data",
      "Privacy",
    ]);
    expect(screen.getByText("Brindlecove v0.26.1")).toBeTruthy();
    const hours = [...document.querySelectorAll("select option")].map((o) => o.textContent);
    expect([hours[0], hours[12], hours[17]]).toEqual(["12 AM", "12 PM", "5 PM"]);
  });

  it("the domain box can be unticked while tracking is off, but not ticked", async () => {
    useStore.setState({ autoTracking: false, browserDetail: true });
    await show();
    const box = screen.getByRole("checkbox", { name: /browser tab's/ }) as HTMLInputElement;
    expect(box.disabled).toBe(false);
    await act(async () => void fireEvent.click(box));
    expect(fake.calls).toContainEqual(["set_browser_detail", { enabled: false }]);
    expect(box.checked).toBe(false);
    expect(box.disabled).toBe(true);
  });

  it("a failed switch keeps showing the stored state and says why", async () => {
    fake.handlers.set_auto_tracking = () => {
      throw "database is locked";
    };
    await show();
    const box = screen.getByRole("checkbox", { name: "Automatically record foreground app usage" }) as HTMLInputElement;
    await act(async () => void fireEvent.click(box));
    expect(box.checked).toBe(false);
    expect(toasts()).toEqual([["error", "database is locked"]]);
  });

  it("number fields store through their rules on every change", async () => {
    await show();
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
    act(() => {
      useStore.getState().setSettings({ focusEnabled: true });
    });
    fireEvent.change(field("Idle threshold (minutes)"), { target: { value: "" } });
    expect(useStore.getState().settings.idleThresholdMin).toBe(1);
    expect(field("Idle threshold (minutes)").value).toBe("");
    fireEvent.change(field("Notify after (hours)"), { target: { value: "2.5" } });
    fireEvent.change(field("Focus block (minutes)"), { target: { value: "500" } });
    fireEvent.change(field("Break (minutes)"), { target: { value: "0" } });
    fireEvent.change(field("Hours per week"), { target: { value: "7.5" } });
    expect(useStore.getState().settings).toMatchObject({
      nudgeAfterHours: 2.5,
      focusMinutes: 180,
      breakMinutes: 10,
      weeklyGoalHours: 8,
    });
    expect(JSON.parse(localStorage.getItem("brindlecove.settings")!).nudgeAfterHours).toBe(2.5);
  });

  it("refuses a logo over 1,000,000 bytes and stores one of exactly that size", async () => {
    await show();
    const input = document.querySelector('input[type="file"]') as HTMLInputElement;
    const file = (size: number) => new File([new Uint8Array(size)], "logo.png", { type: "image/png" });
    fireEvent.change(input, { target: { files: [file(1_000_001)] } });
    expect(toasts()).toEqual([["error", "Choose an image under 1 MB."]]);
    expect(useStore.getState().settings.logo).toBe("");
    fireEvent.change(input, { target: { files: [file(1_000_000)] } });
    await vi.waitFor(() => expect(useStore.getState().settings.logo).toMatch(/^data:image\/png;base64,/));
    expect((screen.getByAltText("logo") as HTMLImageElement).src).toMatch(/^data:image\/png/);
  });

  it("rules list their type, pattern and project, and delete at once", async () => {
    fake.handlers.delete_rule = () => null;
    useStore.setState({
      projects: [project("p1", { name: "Acme", color: "#ff0000" })],
      rules: [
        { id: "r1", match_type: "domain", pattern: "github.com", project_id: "p1", created_at: "" },
        { id: "r2", match_type: "app", pattern: "Code", project_id: "gone", created_at: "" },
      ],
    });
    await show();
    const rows = [...document.querySelectorAll(".rule-row")].map((r) => r.textContent);
    expect(rows).toEqual(["Sitegithub.com→Acme", "AppCode→—"]);
    await act(async () => void fireEvent.click(screen.getAllByTitle("Delete rule")[0]));
    expect(fake.calls).toContainEqual(["delete_rule", { id: "r1" }]);
  });

  it("Check for updates toasts and sends the page event", async () => {
    await show();
    const heard = vi.fn();
    window.addEventListener("bc-check-updates", heard);
    fireEvent.click(screen.getByText("Check for updates"));
    window.removeEventListener("bc-check-updates", heard);
    expect(heard).toHaveBeenCalledTimes(1);
    expect(toasts()).toEqual([["info", "Checking for updates…"]]);
  });
});

describe("import", () => {
  beforeEach(() => {
    fake.services["dialog.open"] = () => "/home/me/toggl.csv";
    fake.handlers.import_csv = () => ({ entries: 12, projects_created: 0, skipped: 0, source: "CSV" });
    fake.handlers.import_ics = () => ({ entries: 3, projects_created: 0, skipped: 1, source: "calendar" });
  });

  it("asks, imports, reloads and reports", async () => {
    const confirm = answerConfirm(fake, true);
    await show();
    await act(async () => void fireEvent.click(screen.getByText(/Import CSV/)));
    await settle();
    expect(fake.calls).toContainEqual(["dialog.open", { filters: [{ name: "CSV", extensions: ["csv"] }] }]);
    expect(confirm).toHaveBeenCalledWith(
      "Import will add time entries and may create projects to this device. Continue?",
    );
    expect(fake.calls).toContainEqual(["import_csv", { path: "/home/me/toggl.csv" }]);
    expect(commands().slice(commands().indexOf("import_csv") + 1)).toContain("list_entries");
    expect(toasts()).toEqual([["success", "Imported 12 entries from CSV."]]);

    await act(async () => void fireEvent.click(screen.getByText(/Import calendar/)));
    await settle();
    expect(confirm).toHaveBeenLastCalledWith("Import will add time entries to this device. Continue?");
    expect(toasts()).toContainEqual(["success", "Imported 3 entries (1 rows skipped) from calendar."]);
  });

  it("a cancelled dialog or confirmation calls no command", async () => {
    const confirm = answerConfirm(fake, false);
    await show();
    await act(async () => void fireEvent.click(screen.getByText(/Import CSV/)));
    fake.services["dialog.open"] = () => null;
    await act(async () => void fireEvent.click(screen.getByText(/Import CSV/)));
    expect(confirm).toHaveBeenCalledTimes(1);
    expect(commands()).not.toContain("import_csv");
    expect(toasts()).toEqual([]);
  });

  it("a failure reads Import failed: and the text", async () => {
    answerConfirm(fake, true);
    fake.handlers.import_csv = () => {
      throw "no header row";
    };
    await show();
    await act(async () => void fireEvent.click(screen.getByText(/Import CSV/)));
    expect(toasts()).toEqual([["error", "Import failed: no header row"]]);
  });
});

describe("sync", () => {
  beforeEach(() => {
    syncInfo = { folder: "/sync", last: null, device: "abcdef0123456789", auto: false, has_pass: false };
    fake.handlers.set_auto_sync = () => null;
    fake.handlers.set_sync_folder = () => null;
  });
  const pass = () => screen.getByPlaceholderText("Your encryption passphrase") as HTMLInputElement;

  it("without a folder offers to choose one, then shows it", async () => {
    syncInfo = { ...syncInfo, folder: "" };
    fake.services["dialog.open"] = () => "/new";
    fake.handlers.set_sync_folder = (a) => {
      syncInfo = { ...syncInfo, folder: a.folder };
      return null;
    };
    await show();
    await act(async () => void fireEvent.click(screen.getByText(/Choose sync folder…/)));
    await settle();
    expect(fake.calls).toContainEqual(["dialog.open", { directory: true }]);
    expect(document.querySelector(".pattern-chip")?.textContent).toBe("/new");
    expect(screen.getByText("Not synced yet · this device abcdef01")).toBeTruthy();
    expect(screen.getByText(/\(enter your passphrase above first\)/)).toBeTruthy();
  });

  it("Sync now needs a passphrase; a failure keeps it in the field", async () => {
    fake.handlers.sync_now = () => {
      throw "wrong passphrase";
    };
    await show();
    await act(async () => void fireEvent.click(screen.getByText("Sync now")));
    expect(toasts()).toEqual([["error", "Enter your sync passphrase."]]);
    expect(commands()).not.toContain("sync_now");
    fireEvent.change(pass(), { target: { value: "secret" } });
    await act(async () => void fireEvent.click(screen.getByText("Sync now")));
    expect(fake.calls).toContainEqual(["sync_now", { passphrase: "secret" }]);
    expect(toasts()).toContainEqual(["error", "Sync failed: wrong passphrase"]);
    expect(pass().value).toBe("secret");
    expect(pass().type).toBe("password");
  });

  it("Sync now reloads everything and counts the merged files", async () => {
    fake.handlers.sync_now = () => ({ merged_files: 2 });
    await show();
    fireEvent.change(pass(), { target: { value: "secret" } });
    await act(async () => void fireEvent.click(screen.getByText("Sync now")));
    const after = commands().slice(commands().indexOf("sync_now") + 1);
    expect(after).toContain("list_projects");
    expect(after[after.length - 1]).toBe("get_sync_info");
    expect(toasts()).toEqual([["success", "Synced. Merged 2 device file(s)."]]);
  });

  it("the background switch sends the field's text; a failure is a toast", async () => {
    fake.handlers.set_auto_sync = () => {
      throw "Enter a passphrase first.";
    };
    await show();
    const box = screen.getByRole("checkbox", { name: /Sync automatically/ }) as HTMLInputElement;
    await act(async () => void fireEvent.click(box));
    expect(fake.calls).toContainEqual(["set_auto_sync", { enabled: true, passphrase: "" }]);
    expect(toasts()).toEqual([["error", "Enter a passphrase first."]]);
    expect(box.checked).toBe(false);
  });

  it("Turn off clears the passphrase and the folder, in that order", async () => {
    await show();
    fireEvent.change(pass(), { target: { value: "secret" } });
    fake.handlers.set_sync_folder = () => {
      syncInfo = { ...syncInfo, folder: null };
      return null;
    };
    await act(async () => void fireEvent.click(screen.getByText("Turn off")));
    const order = fake.calls.filter(([n]) => n.startsWith("set_") || n === "get_sync_info");
    expect(order.slice(-3)).toEqual([
      ["set_auto_sync", { enabled: false, passphrase: "" }],
      ["set_sync_folder", { folder: "" }],
      ["get_sync_info", {}],
    ]);
    expect(screen.getByText(/Choose sync folder…/)).toBeTruthy();
  });
});
