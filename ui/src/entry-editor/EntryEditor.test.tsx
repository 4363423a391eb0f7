(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Project, TimeEntry } from "../api/types";
import { useStore } from "../store/store";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { EntryEditor } from "./EntryEditor";
import { ProjectSelect } from "./ProjectSelect";

const project = (id: string, name: string, extra: Partial<Project> = {}): Project => ({
  id,
  name,
  client: null,
  color: `#${id.padEnd(6, "0")}`,
  hourly_rate: null,
  budget_hours: null,
  budget_period: null,
  archived: false,
  created_at: "2024-01-01T00:00:00.000Z",
  ...extra,
});

const PROJECTS = [project("aaa", "Ads"), project("bbb", "Old", { archived: true, client: "Kestrel" })];

const entry: TimeEntry = {
  id: "e1",
  project_id: "aaa",
  description: "review",
  start: "2024-01-15T14:14:37.512Z",
  end: "2024-01-15T15:30:10.000Z",
  billable: true,
  tags: "design,admin",
  created_at: "2024-01-15T14:14:37.512Z",
};

let fake: FakeBridge;
beforeEach(() => {
  fake = installFakeBridge({
    update_entry: (a) => ({ ...entry, ...a }),
    create_entry: () => entry,
    delete_entry: () => null,
    list_entries: () => [],
    get_running_entry: () => null,
  });
  useStore.setState({ projects: PROJECTS, entries: [], running: null });
});
afterEach(cleanup);

const input = (label: string | RegExp) => screen.getByLabelText(label, { selector: "input" }) as HTMLInputElement;
const commandCalls = () => fake.calls.filter(([n]) => !["list_entries", "get_running_entry"].includes(n));

describe("EntryEditor", () => {
  it("fills the form from the entry and saves untouched times as they were stored", async () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={entry} onClose={onClose} />);
    expect(screen.getByRole("heading").textContent).toBe("Edit entry");
    expect(input("Start").value).toBe("2024-01-15T09:14");
    expect(document.activeElement).toBe(input("Description"));
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(commandCalls()).toEqual([
      [
        "update_entry",
        {
          id: "e1",
          projectId: "aaa",
          description: "review",
          start: "2024-01-15T14:14:37.512Z",
          end: "2024-01-15T15:30:10.000Z",
          billable: true,
          tags: "design,admin",
        },
      ],
    ]);
  });

  it("says a stored end cannot be read and saves nothing until a time is given", async () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={{ ...entry, end: "garbage" }} onClose={onClose} />);
    expect(input(/^End/).value).toBe("");
    expect(input(/^End/).getAttribute("aria-invalid")).toBe("true");
    expect(screen.getByText("(stored time cannot be read)")).toBeTruthy();
    expect(screen.queryByText("(empty = running)")).toBeNull();
    // Enter, nothing changed: nothing is sent, so no timer starts or stops.
    fireEvent.submit(input("Description").form!);
    expect(document.querySelector(".form-error")?.textContent).toBe(
      "The stored end time cannot be read. Enter an end time.",
    );
    expect(commandCalls()).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();

    fireEvent.change(input(/^End/), { target: { value: "2024-01-15T10:45" } });
    expect(screen.queryByText("(stored time cannot be read)")).toBeNull();
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(commandCalls()[0][1]).toMatchObject({ start: entry.start, end: "2024-01-15T15:45:00.000Z" });
  });

  it("deletes an entry whose stored times cannot be read", async () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={{ ...entry, start: "", end: "2024-02-30T99:00" }} onClose={onClose} />);
    expect(screen.getAllByText("(stored time cannot be read)")).toHaveLength(2);
    fireEvent.click(screen.getByText("Delete"));
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(commandCalls()).toEqual([["delete_entry", { id: "e1" }]]);
  });

  it("sends emptied tags, unticked billable and an emptied end as they are", async () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={entry} onClose={onClose} />);
    fireEvent.change(input("Tags (comma-separated)"), { target: { value: "" } });
    fireEvent.click(screen.getByRole("checkbox"));
    fireEvent.change(input(/^End/), { target: { value: "" } });
    expect(screen.getByText("(empty = running)")).toBeTruthy();
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(commandCalls()[0][1]).toMatchObject({ end: null, billable: false, tags: "" });
  });

  it.each([
    ["", "2024-01-15T10:00", "Start time is required."],
    ["2024-01-15T10:00", "2024-01-15T09:59", "End time must be after the start time."],
  ])("refuses start %j and end %j before calling anything", (start, end, text) => {
    const onClose = vi.fn();
    render(<EntryEditor onClose={onClose} />);
    fireEvent.change(input("Start"), { target: { value: start } });
    fireEvent.change(input(/^End/), { target: { value: end } });
    fireEvent.click(screen.getByText("Save"));
    expect(document.querySelector(".form-error")?.textContent).toBe(text);
    expect(fake.calls).toEqual([]);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("adds a proposed span cut to the minute, as if typed", async () => {
    const onClose = vi.fn();
    render(<EntryEditor initial={{ start: "2024-01-15T14:14:37.512Z", end: "2024-01-15T15:00:59.999Z" }} onClose={onClose} />);
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(commandCalls()[0][1]).toMatchObject({ start: "2024-01-15T14:14:00.000Z", end: "2024-01-15T15:00:00.000Z" });
  });

  it("adds a zero-length entry and a running one from the chosen start", async () => {
    const onClose = vi.fn();
    render(<EntryEditor onClose={onClose} />);
    expect(screen.getByRole("heading").textContent).toBe("Add entry");
    fireEvent.change(input("Start"), { target: { value: "2024-01-15T10:00" } });
    fireEvent.change(input(/^End/), { target: { value: "2024-01-15T10:00" } });
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(commandCalls()[0]).toEqual([
      "create_entry",
      {
        projectId: null,
        description: "",
        start: "2024-01-15T15:00:00.000Z",
        end: "2024-01-15T15:00:00.000Z",
        billable: true,
        tags: "",
      },
    ]);
  });

  it("shows a command's failure, keeps the input and lets the user try again", async () => {
    fake.handlers.update_entry = () => {
      throw "End time must be at or after the start time.";
    };
    const onClose = vi.fn();
    render(<EntryEditor entry={entry} onClose={onClose} />);
    fireEvent.change(input("Description"), { target: { value: "changed" } });
    fireEvent.click(screen.getByText("Save"));
    await waitFor(() =>
      expect(document.querySelector(".form-error")?.textContent).toBe("End time must be at or after the start time."),
    );
    expect(input("Description").value).toBe("changed");
    expect((screen.getByText("Save") as HTMLButtonElement).disabled).toBe(false);
    expect(onClose).not.toHaveBeenCalled();
  });

  it("deletes at once, without asking", async () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={entry} onClose={onClose} />);
    fireEvent.click(screen.getByText("Delete"));
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(commandCalls()).toEqual([["delete_entry", { id: "e1" }]]);
  });

  it("closes on a click beside the dialog but not inside it", () => {
    const onClose = vi.fn();
    render(<EntryEditor onClose={onClose} />);
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.click(document.querySelector(".modal-overlay")!);
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  it("closes nothing when the answer comes after the dialog went away", async () => {
    let finish!: (v: unknown) => void;
    fake.handlers.update_entry = () => new Promise((r) => (finish = r));
    const onClose = vi.fn();
    const view = render(<EntryEditor entry={entry} onClose={onClose} />);
    fireEvent.click(screen.getByText("Save"));
    expect(screen.getByText("Saving…")).toBeTruthy();
    view.unmount();
    finish(entry);
    await new Promise((r) => setTimeout(r, 0));
    expect(onClose).not.toHaveBeenCalled();
  });

  it.each([["Description"], ["Tags (comma-separated)"], ["Start"]])(
    "saves on Enter in the one-line field %s",
    async (label) => {
      const onClose = vi.fn();
      render(<EntryEditor entry={entry} onClose={onClose} />);
      fireEvent.change(input("Description"), { target: { value: "changed" } });
      fireEvent.submit(input(label).form!);
      await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
      expect(commandCalls().map(([n, a]) => [n, (a as { description: string }).description])).toEqual([
        ["update_entry", "changed"],
      ]);
    },
  );

  it("closes on Escape without saving what was typed", () => {
    const onClose = vi.fn();
    render(<EntryEditor entry={entry} onClose={onClose} />);
    fireEvent.change(input("Description"), { target: { value: "changed" } });
    fireEvent.keyDown(input("Description"), { key: "Escape" });
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(commandCalls()).toEqual([]);
  });
});

describe("ProjectSelect", () => {
  it("lists archived projects only when asked, with their labels", () => {
    render(<ProjectSelect value={null} onChange={() => {}} includeArchived />);
    const labels = [...document.querySelectorAll("option")].map((o) => o.textContent);
    expect(labels).toEqual(["No project", "Ads", "Kestrel · Old (archived)"]);
  });

  it("colours the dot of an archived value even when archived ones are not listed", () => {
    render(<ProjectSelect value="bbb" onChange={() => {}} />);
    expect([...document.querySelectorAll("option")].map((o) => o.textContent)).toEqual(["No project", "Ads"]);
    expect((document.querySelector(".project-dot") as HTMLElement).style.background).toBe("rgb(187, 176, 0)");
  });

  it("hands null for No project and the id otherwise", () => {
    const onChange = vi.fn();
    render(<ProjectSelect value="aaa" onChange={onChange} />);
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "" } });
    fireEvent.change(screen.getByRole("combobox"), { target: { value: "aaa" } });
    expect(onChange.mock.calls).toEqual([[null], ["aaa"]]);
  });

  it("fitted, carries the chosen label whole for its width and its tooltip", () => {
    const { rerender } = render(<ProjectSelect value="bbb" onChange={() => {}} includeArchived fit />);
    const sizer = () => document.querySelector(".project-select-sizer")!;
    expect(sizer().textContent).toBe("Kestrel · Old (archived)");
    expect(sizer().getAttribute("aria-hidden")).toBe("true");
    expect(screen.getByRole("combobox").getAttribute("title")).toBe("Kestrel · Old (archived)");
    rerender(<ProjectSelect value={null} onChange={() => {}} fit />);
    expect(sizer().textContent).toBe("No project");
    cleanup();
    render(<ProjectSelect value="aaa" onChange={() => {}} />);
    expect(document.querySelector(".project-select-sizer")).toBeNull();
  });
});
