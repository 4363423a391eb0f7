(globalThis as unknown as { process: { env: Record<string, string> } }).process.env.TZ = "America/New_York";

import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Project, TimeEntry } from "../api/types";
import { useStore } from "../store/store";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { CommandPalette } from "./CommandPalette";
import { useToasts, resetToasts } from "../store/toasts";

const project = (id: string, name: string, client: string | null = null): Project => ({
  id,
  name,
  client,
  color: "#abcdef",
  hourly_rate: null,
  budget_hours: null,
  budget_period: null,
  archived: false,
  created_at: "2024-01-01T00:00:00.000Z",
});

const done = (id: string, description: string, project_id: string | null = null): TimeEntry => ({
  id,
  project_id,
  description,
  start: "2024-05-14T13:00:00.000Z",
  end: "2024-05-14T14:00:00.000Z",
  billable: true,
  tags: "",
  created_at: "2024-05-14T13:00:00.000Z",
});

let fake: FakeBridge;
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 15, 10, 30));
  fake = installFakeBridge({
    create_entry: () => done("new", ""),
    start_timer: () => done("r", ""),
    stop_timer: () => done("r", ""),
    list_entries: () => [],
    get_running_entry: () => null,
  });
  useStore.setState({
    view: "timer",
    projects: [project("ads", "Ads"), project("sup", "Support", "Kestrel"), project("web", "Website", "Kestrel")],
    entries: [done("e1", "standup", "sup")],
    running: null,
  });
  resetToasts();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const field = () => screen.getByPlaceholderText(/^Add time, jump anywhere/) as HTMLInputElement;
const rows = () => [...document.querySelectorAll(".pal-item")];
const toasts = () => useToasts.getState().toasts.map((t) => [t.kind, t.text]);

describe("CommandPalette", () => {
  it("opens with the action, the views and recent work, the first row selected", () => {
    render(<CommandPalette onClose={() => {}} />);
    expect(document.activeElement).toBe(field());
    expect(field().placeholder).toBe("Add time, jump anywhere, resume work…  e.g. 2h Vantrell redesign #design");
    expect(rows().map((r) => r.querySelector(".pal-label")!.textContent)).toEqual([
      "Start timer",
      "Go to Timer",
      "Go to Timeline",
      "Go to Projects",
      "Go to Reports",
      "Go to Activity",
      "Go to Invoices",
      "Go to Team",
      "Go to Settings",
      "standup",
    ]);
    expect(rows()[0].className).toBe("pal-item selected");
    expect(rows()[9].querySelector(".pal-sub")!.textContent).toBe("resume · Support");
  });

  it("adds the worked example's entry with Enter and closes", async () => {
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.change(field(), { target: { value: "2h Kestrel redesign yesterday 2pm #design" } });
    const add = rows()[0];
    expect(add.className).toBe("pal-item pal-add selected");
    expect(add.querySelector(".pal-label")!.textContent).toBe("Add entry — redesign#design");
    expect(add.querySelector(".pal-sub")!.textContent).toMatch(/^Kestrel · Support · Tue 2:00\s?PM – Tue 4:00\s?PM · 2h 0m$/);
    fireEvent.keyDown(field(), { key: "Enter" });
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.calls.find(([c]) => c === "create_entry")![1]).toEqual({
      projectId: "sup",
      description: "redesign",
      start: new Date(2024, 4, 14, 14, 0).toISOString(),
      end: new Date(2024, 4, 14, 16, 0).toISOString(),
      billable: true,
      tags: "design",
    });
    expect(toasts()).toEqual([["success", "Added 2h 0m on Support"]]);
  });

  it("names an entry without description after its project, and Enter on a view name adds an hour", async () => {
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.change(field(), { target: { value: "2h 30m Website" } });
    fireEvent.keyDown(field(), { key: "Enter" });
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(fake.calls.find(([c]) => c === "create_entry")![1]).toMatchObject({ description: "Website", projectId: "web" });
  });

  it("reaches a view with the arrow keys", async () => {
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.change(field(), { target: { value: "timeline" } });
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    fireEvent.keyDown(field(), { key: "ArrowDown" });
    expect(rows()[1].className).toBe("pal-item selected");
    fireEvent.keyDown(field(), { key: "Enter" });
    await waitFor(() => expect(onClose).toHaveBeenCalled());
    expect(useStore.getState().view).toBe("timeline");
    expect(fake.names()).not.toContain("create_entry");
  });

  it("does not choose a row with the Enter that ends an input method's composition", () => {
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.change(field(), { target: { value: "#日本語" } });
    fireEvent.keyDown(field(), { key: "Enter", isComposing: true });
    fireEvent.keyDown(field(), { key: "Enter", keyCode: 229 });
    expect(fake.names()).not.toContain("create_entry");
  });

  it("ignores a second choice while the first runs, then shows a failure and stays open", async () => {
    let fail!: (e: unknown) => void;
    fake.handlers.start_timer = () => new Promise((_, reject) => (fail = reject));
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.click(rows()[0]);
    fireEvent.click(rows()[9]);
    expect(rows().every((r) => (r as HTMLButtonElement).disabled)).toBe(true);
    expect(fake.names().filter((c) => c === "start_timer")).toHaveLength(1);
    fail("database is locked");
    await waitFor(() => expect(toasts()).toEqual([["error", "database is locked"]]));
    expect(onClose).not.toHaveBeenCalled();
    await waitFor(() => expect((rows()[0] as HTMLButtonElement).disabled).toBe(false));
  });

  it("stops a running timer and resumes recent work with their toasts", async () => {
    const running = { ...done("live", "deep work"), end: null };
    useStore.setState({ running, entries: [running, done("e1", "standup", "sup")] });
    const onClose = vi.fn();
    const view = render(<CommandPalette onClose={onClose} />);
    expect(rows()[0].querySelector(".pal-sub")!.textContent).toBe("deep work");
    fireEvent.click(rows()[0]);
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(fake.calls.find(([c]) => c === "stop_timer")![1]).toEqual({ id: "live" });
    view.unmount();

    useStore.setState({ running: null, entries: [done("e1", "standup", "sup")] });
    render(<CommandPalette onClose={onClose} />);
    fireEvent.click(rows()[9]);
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(2));
    expect(fake.calls.find(([c]) => c === "start_timer")![1]).toEqual({ projectId: "sup", description: "standup" });
    expect(toasts()).toEqual([
      ["success", "Timer stopped"],
      ["success", "Timer running — standup"],
    ]);
  });

  it("closes on Escape and on a click beside the dialog", () => {
    const onClose = vi.fn();
    render(<CommandPalette onClose={onClose} />);
    fireEvent.keyDown(field(), { key: "Escape" });
    fireEvent.click(screen.getByRole("dialog"));
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(document.querySelector(".pal-overlay")!);
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("selects the row under the pointer and pulls the selection back when the list shrinks", () => {
    render(<CommandPalette onClose={() => {}} />);
    fireEvent.mouseMove(rows()[9]);
    expect(rows()[9].className).toContain("selected");
    fireEvent.change(field(), { target: { value: "go to team" } });
    expect(rows().map((r) => r.className)).toEqual(["pal-item pal-add selected", "pal-item"]);
  });
});
