import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Root } from "react-dom/client";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { useStore } from "../store/store";
import { resetStore } from "../test/storeReset";
import { FIRST_FRAME_WAIT_MS, startPage } from "./startPage";

let root: Root | null = null;

afterEach(() => {
  vi.useRealTimers();
  act(() => root?.unmount());
  root = null;
  document.body.className = "";
  document.body.innerHTML = "";
  setBridge(null);
  resetStore();
});

async function start(label: string) {
  const fake = installFakeBridge({ list_projects: () => [], list_entries: () => [], get_running_entry: () => null });
  fake.label = label;
  const el = document.createElement("div");
  document.body.append(el);
  await act(async () => {
    root = await startPage(el);
  });
  return fake;
}

// The page started on a first load that has not answered, `ms` later.
async function slowStart(ms: number) {
  vi.useFakeTimers();
  const entries = deferred();
  installFakeBridge({ list_projects: () => [], list_entries: () => entries.promise, get_running_entry: () => null });
  const el = document.createElement("div");
  document.body.append(el);
  let started!: Promise<Root>;
  await act(async () => {
    started = startPage(el);
    await vi.advanceTimersByTimeAsync(ms);
  });
  return { el, entries, started };
}

describe("page start", () => {
  it("a window labelled hud gets the panel, a clear background and no first load", async () => {
    const fake = await start("hud");
    expect(document.body.classList.contains("hud-window")).toBe(true);
    expect(document.querySelector(".hud-panel")).not.toBeNull();
    expect(document.querySelector(".sidebar")).toBeNull();
    // The panel loads its own three lists; the store's first load never runs.
    const commands = fake.calls.filter((c) => !c[0].includes("."));
    expect(commands.map((c) => c[0]).sort()).toEqual(["get_running_entry", "list_entries", "list_projects"]);
    expect(commands.find((c) => c[0] === "list_projects")?.[1]).toEqual({ includeArchived: false });
  });

  it("any other window gets the application and runs the first load once", async () => {
    const fake = await start("main");
    expect(document.body.classList.contains("hud-window")).toBe(false);
    expect(screen.getByText("Brindlecove")).toBeTruthy();
    for (const name of ["list_projects", "list_entries", "get_running_entry"])
      expect(fake.names().filter((n) => n === name)).toHaveLength(1);
  });

  it("a quick first load is drawn in the first frame, without a frame of Loading…", async () => {
    const el = document.createElement("div");
    document.body.append(el);
    let sawLoading = false;
    new MutationObserver(() => {
      if (el.querySelector(".main > .empty.muted")) sawLoading = true;
    }).observe(el, { childList: true, subtree: true });
    installFakeBridge({ list_projects: () => [], list_entries: () => [], get_running_entry: () => null });
    await act(async () => {
      root = await startPage(el);
    });
    expect(el.querySelector(".sidebar")).not.toBeNull();
    expect(el.querySelector(".main .empty")).toBeNull();
    expect(sawLoading).toBe(false);
  });

  it("keys pressed while the first frame waits for its data are handled once it is in", async () => {
    const { el, entries, started } = await slowStart(FIRST_FRAME_WAIT_MS / 2);
    expect(el.querySelector(".sidebar")).toBeNull();
    fireEvent.keyDown(document.body, { key: "3", ctrlKey: true });
    await act(async () => {
      await vi.advanceTimersByTimeAsync(FIRST_FRAME_WAIT_MS);
      root = await started;
      entries.resolve([]);
      await vi.runOnlyPendingTimersAsync();
    });
    expect(useStore.getState().view).toBe("projects");
  });

  it("a slow first load shows Loading… once the first frame stops waiting", async () => {
    const { el, entries, started } = await slowStart(FIRST_FRAME_WAIT_MS - 1);
    expect(el.querySelector(".sidebar")).toBeNull();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(1);
      root = await started;
    });
    expect(el.querySelector(".main > .empty.muted")?.textContent).toBe("Loading…");
    await act(async () => {
      entries.resolve([]);
      await vi.runOnlyPendingTimersAsync();
    });
    expect(el.querySelector(".main .empty")).toBeNull();
  });
});
