// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../store/store";
import { at, project, rule, seg } from "../views/activity/testFixtures";
import { DraftTimesheetDialog } from "./DraftTimesheetDialog";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { useToasts, resetToasts } from "../store/toasts";

const P = project("P", "Site", "Vantrell");
const Q = project("Q", "Ads");
const dayFrom = at(0).getTime();
const dayTo = at(23, 59, 59, 999).getTime();

// Two runs of P start at the range start (both began the evening before),
// with Q between them: their ids collide.
const segments = [
  seg("Code", at(22, 0, 0, 0, 14), at(0, 10)),
  seg("Figma", at(23, 0, 0, 0, 14), at(0, 20)),
  seg("Code", at(23, 30, 0, 0, 14), at(0, 5)),
  seg("Code", at(10), at(10, 7, 30)),
  seg("Firefox", at(11), at(11, 30), "news.example"),
];

beforeEach(() => {
  useStore.setState({ projects: [P, Q], rules: [rule("app", "Code", "P"), rule("app", "Figma", "Q")], entries: [] });
  resetToasts();
});
afterEach(cleanup);

function open(onClose = vi.fn()) {
  render(<DraftTimesheetDialog segments={segments} fromMs={dayFrom} toMs={dayTo} onClose={onClose} />);
  return onClose;
}

const rows = () => document.querySelectorAll(".draft-row");
const addButton = () => screen.getByRole("button", { name: /^Add \d+ entr/ });

describe("DraftTimesheetDialog", () => {
  it("lists every draft, colliding ids included, and offers the unassigned site", () => {
    installFakeBridge();
    open();
    expect(rows()).toHaveLength(4);
    expect(addButton().textContent).toBe("Add 4 entries");
    expect(rows()[0].querySelector(".draft-proj")!.textContent).toBe("Vantrell · Site");
    expect(document.querySelector(".draft-unassigned")!.textContent).toBe("30m unassigned");
    expect(document.querySelector(".assign-row .rule-type")!.textContent).toBe("Site");
    expect(document.querySelector(".assign-row .assign-name")!.textContent).toBe("news.example");
  });

  it("keeps unticked drafts unticked across a rounding change and sends one call of four-key entries", async () => {
    const fake = installFakeBridge({ create_entries: (a) => (a.entries as unknown[]).length, list_entries: () => [] });
    const onClose = open();
    fireEvent.click(rows()[1].querySelector("input")!); // Q
    fireEvent.change(screen.getByLabelText("Round to"), { target: { value: "5" } });
    expect((rows()[1].querySelector("input") as HTMLInputElement).checked).toBe(false);
    expect(addButton().textContent).toBe("Add 3 entries");
    fireEvent.click(addButton());
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    const sent = fake.named("create_entries");
    expect(sent).toHaveLength(1);
    const entries = sent[0].args.entries as Record<string, unknown>[];
    expect(entries.map((e) => Object.keys(e))).toEqual(Array(3).fill(["project_id", "description", "start", "end"]));
    expect(entries[2]).toEqual({
      project_id: "P",
      description: "Code",
      start: at(10).toISOString(),
      end: at(10, 10).toISOString(),
    });
    expect(fake.named("list_entries")).toHaveLength(1);
  });

  it("calls its owner's close once when the backdrop is clicked during an add", async () => {
    const pending = deferred<number>();
    installFakeBridge({ create_entries: () => pending.promise, list_entries: () => [] });
    const onClose = open();
    fireEvent.click(addButton());
    expect(screen.getByRole("button", { name: "Cancel" })).toHaveProperty("disabled", true);
    fireEvent.click(document.querySelector(".modal-overlay")!);
    expect(onClose).toHaveBeenCalledTimes(1);
    pending.resolve(4);
    await waitFor(() => expect(useStore.getState().entries).toEqual([]));
    await new Promise((r) => setTimeout(r, 0));
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("stays open with a toast when adding fails", async () => {
    installFakeBridge({
      create_entries: () => {
        throw "End time must be at or after the start time.";
      },
    });
    const onClose = open();
    fireEvent.click(addButton());
    await waitFor(() =>
      expect(useToasts.getState().toasts.map((t) => t.text)).toEqual([
        "Could not add entries: End time must be at or after the start time.",
      ]),
    );
    expect(onClose).not.toHaveBeenCalled();
    expect(addButton()).toHaveProperty("disabled", false);
  });

  it("assigning a group creates the rule, and a refusal is a toast", async () => {
    const fake = installFakeBridge({
      create_rule: () => {
        throw "pattern is required";
      },
    });
    open();
    fireEvent.change(screen.getByLabelText("Assign news.example to project"), { target: { value: "Q" } });
    await waitFor(() => expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["Could not create rule: pattern is required"]));
    expect(fake.named("create_rule")[0].args).toEqual({ matchType: "domain", pattern: "news.example", projectId: "Q" });
  });

  it("says what to do when nothing is drafted", () => {
    installFakeBridge();
    useStore.setState({ rules: [] });
    open();
    expect(document.querySelector(".draft-list .empty")!.textContent).toBe(
      "Nothing drafted yet — assign the apps and sites below to a project and entries will appear here.",
    );
    expect(addButton()).toHaveProperty("disabled", true);
  });
});
