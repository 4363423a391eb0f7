import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import type { TeamMemberRow, TeamSummaryAnswer } from "../../api/types";
import { useStore } from "../../store/store";
import { answerConfirm, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { resetStore } from "../../test/storeReset";
import { TeamView } from "./TeamView";
import { useToasts } from "../../store/toasts";

const member = (id: string, name: string): TeamMemberRow => ({
  id,
  member: name,
  from_ts: "2025-01-01T00:00:00.000Z",
  to_ts: "2025-01-31T23:59:59.999Z",
  total_seconds: 7200,
  total_amount: 0,
  imported_at: "2025-02-01T00:00:00.000Z",
});

let fake: FakeBridge;
let list: TeamSummaryAnswer;
beforeEach(() => {
  resetStore();
  list = { members: [], rows: [] };
  fake = installFakeBridge({
    list_team_summary: () => list,
    import_team_timesheet: () => null,
    delete_team_member: () => null,
    export_team_timesheet: () => null,
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});
const flush = () => act(async () => {});
const toasts = () => useToasts.getState().toasts.map((t) => `${t.kind}: ${t.text}`);

test("empty: head, note and empty state only", async () => {
  render(<TeamView />);
  await flush();
  expect(screen.getByText(/No timesheets yet/).textContent).toBe(
    "No timesheets yet. Import a teammate's .bcteam file, or export your own to share.",
  );
  expect(document.querySelector(".stat-row")).toBeNull();
});

test("import: filter, reload, rows drawn as text; a refusal toasts", async () => {
  fake.services["dialog.open"] = () => "/tmp/ada.bcteam";
  render(<TeamView />);
  await flush();
  list = { members: [member("1", "<b>Ada</b>")], rows: [{ label: "Harbor Co · Site", seconds: 7200, amount: 0 }] };
  fireEvent.click(screen.getByText("Import teammate"));
  await flush();
  expect(fake.calls.find((c) => c[0] === "dialog.open")![1]).toEqual({
    filters: [{ name: "Team timesheet", extensions: ["bcteam"] }],
  });
  // The summary, never every member's entries.
  expect(fake.names()).toEqual(["list_team_summary", "dialog.open", "import_team_timesheet", "list_team_summary"]);
  expect(screen.getByText("<b>Ada</b>").className).toBe("inv-hist-num");
  expect(document.querySelector("b")).toBeNull();
  expect(screen.getByText("Harbor Co · Site")).toBeTruthy();
  expect(screen.getByText("0.00")).toBeTruthy(); // Billable, zero included
  expect(toasts()).toEqual([]);

  fake.handlers.import_team_timesheet = () => {
    throw "Not a Brindlecove team timesheet.";
  };
  fireEvent.click(screen.getByText("Import teammate"));
  await flush();
  expect(toasts()).toEqual(["error: Import failed: Not a Brindlecove team timesheet."]);
});

test("remove asks first; declining does nothing", async () => {
  list = { members: [member("1", "Ada")], rows: [] };
  render(<TeamView />);
  await flush();
  const confirm = answerConfirm(fake, false);
  fireEvent.click(screen.getByTitle("Remove"));
  await flush();
  expect(confirm).toHaveBeenCalledWith("Remove Ada's timesheet?");
  expect(fake.names()).not.toContain("delete_team_member");
  confirm.mockReturnValue(true);
  list = { members: [], rows: [] };
  fireEvent.click(screen.getByTitle("Remove"));
  await flush();
  expect(fake.calls.find((c) => c[0] === "delete_team_member")![1]).toEqual({ id: "1" });
  expect(screen.getByText(/No timesheets yet/)).toBeTruthy();
});

test("export dialog: blank name stops before any file dialog; the name goes as typed", async () => {
  useStore.getState().setSettings({ businessName: "  north  office " });
  fake.services["dialog.save"] = () => "/tmp/t.bcteam";
  render(<TeamView />);
  await flush();
  fireEvent.click(screen.getByText("Export my timesheet"));
  const name = screen.getByLabelText("Your name") as HTMLInputElement;
  expect(document.activeElement).toBe(name);
  expect(name.value).toBe("  north  office ");
  fireEvent.change(name, { target: { value: "   " } });
  fireEvent.click(screen.getByText("Export timesheet"));
  await flush();
  expect(screen.getByText("Enter your name.")).toBeTruthy();
  expect(fake.names()).not.toContain("dialog.save");

  fireEvent.change(name, { target: { value: "  north  office " } });
  fireEvent.click(screen.getByText("Export timesheet"));
  await flush();
  expect(fake.calls.find((c) => c[0] === "dialog.save")![1]).toMatchObject({
    defaultPath: "timesheet-north-office.bcteam",
  });
  const sent = fake.calls.find((c) => c[0] === "export_team_timesheet")![1];
  expect(sent.member).toBe("  north  office ");
  const from = new Date(sent.from as string);
  expect([from.getDate(), from.getHours(), from.getMinutes(), from.getSeconds(), from.getMilliseconds()]).toEqual([1, 0, 0, 0, 0]);
  expect(toasts()).toEqual(["success: Approved timesheet exported — send the file to your team lead."]);
  expect(document.querySelector(".modal")).toBeNull();
});

test("an emptied custom day fails after the path is chosen, with the dialog kept", async () => {
  fake.services["dialog.save"] = () => "/tmp/t.bcteam";
  render(<TeamView />);
  await flush();
  fireEvent.click(screen.getByText("Export my timesheet"));
  fireEvent.change(screen.getByLabelText("Your name"), { target: { value: "Ada" } });
  fireEvent.change(screen.getByLabelText("Period"), { target: { value: "custom" } });
  fireEvent.change(screen.getByLabelText("From"), { target: { value: "" } });
  fireEvent.click(screen.getByText("Export timesheet"));
  await flush();
  expect(fake.names()).toContain("dialog.save");
  expect(fake.names()).not.toContain("export_team_timesheet");
  expect(document.querySelector(".form-error")!.textContent).not.toBe("");
  expect((screen.getByText("Export timesheet") as HTMLButtonElement).disabled).toBe(false);
});

test("a cancelled save dialog leaves everything as it was", async () => {
  fake.services["dialog.save"] = () => null;
  render(<TeamView />);
  await flush();
  fireEvent.click(screen.getByText("Export my timesheet"));
  fireEvent.change(screen.getByLabelText("Your name"), { target: { value: "Ada" } });
  fireEvent.click(screen.getByText("Export timesheet"));
  await flush();
  expect(document.querySelector(".modal")).not.toBeNull();
  expect(document.querySelector(".form-error")).toBeNull();
});
