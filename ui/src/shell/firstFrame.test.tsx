// @vitest-environment jsdom
// The first frame, before any effect has run or any answer has come: no
// figure is drawn from data not yet loaded.
import { cleanup, render } from "@testing-library/react";
import { useLayoutEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { useStore } from "../store/store";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { entry, project } from "../test/records";
import { resetStore } from "../test/storeReset";
import { ReportsView } from "../views/reports/ReportsView";
import { TimerBar } from "../views/timer/TimerBar";
import { TodayStrip } from "../views/timer/TodayStrip";
import { Sidebar } from "./Sidebar";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2024, 4, 15, 10, 30));
  resetStore();
  const pending = deferred();
  const fake = installFakeBridge({ daily_totals: () => pending.promise });
  fake.services["app.version"] = () => pending.promise;
});
afterEach(() => {
  cleanup();
  setBridge(null);
  vi.useRealTimers();
});

// Reads the page as first committed, before any effect has run.
function Probe({ onFrame }: { onFrame: () => void }) {
  useLayoutEffect(() => {
    onFrame();
  }, []);
  return null;
}
function firstFrame<T>(el: JSX.Element, read: (root: HTMLElement) => T): T {
  let seen: T | undefined;
  const container = document.body.appendChild(document.createElement("div"));
  render(
    <>
      {el}
      <Probe onFrame={() => (seen = read(container))} />
    </>,
    { container },
  );
  return seen as T;
}

describe("the first frame", () => {
  it("the streak waits for its day totals instead of reading 0 days", () => {
    const tiles = firstFrame(<TodayStrip />, (root) => [...root.querySelectorAll(".today-tile-value")].map((t) => t.textContent));
    expect(tiles[2]).toBe("…");
  });

  it("the reports' streak waits for its day totals too", () => {
    const hero = firstFrame(<ReportsView />, (root) => root.querySelector(".report-hero")!.textContent ?? "");
    expect(hero).not.toContain("0 days");
    expect(hero).toContain("…");
  });

  it("the timer bar shows the running entry's text beside its clock", () => {
    const running = entry("r", new Date(2024, 4, 15, 9).toISOString(), null, { description: "deep work", project_id: "p1" });
    useStore.setState({ projects: [project("p1")], running, entries: [running] });
    const bar = firstFrame(<TimerBar />, (root) => ({
      text: (root.querySelector(".timer-desc") as HTMLInputElement).value,
      project: (root.querySelector("select") as HTMLSelectElement).value,
      clock: root.querySelector(".timer-clock")!.textContent,
    }));
    expect(bar).toEqual({ text: "deep work", project: "p1", clock: "01:30:00" });
  });

  it("the sidebar keeps the version line's place until the version is known", () => {
    expect(firstFrame(<Sidebar />, (root) => root.querySelectorAll(".version-note").length)).toBe(1);
  });
});
