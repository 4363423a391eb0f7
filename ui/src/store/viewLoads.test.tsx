// @vitest-environment jsdom
// A view switch starts the view's asks; the view mounting takes them over
// instead of asking twice, but never one started before the data changed.
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { project } from "../test/records";
import { resetStore } from "../test/storeReset";
import { ActivityView } from "../views/activity/ActivityView";
import { ProjectsView } from "../views/projects/ProjectsView";
import { TeamView } from "../views/team/TeamView";
import { useStore } from "./store";
import { projectTotals } from "./viewLoads";

let fake: FakeBridge;
beforeEach(() => {
  resetStore();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date(2026, 4, 14, 12));
  fake = installFakeBridge({
    daily_totals: () => [],
    all_time_stats: () => null,
    project_totals: () => [{ project_id: "p", seconds: 7200 }],
    list_team_summary: () => ({ members: [], rows: [] }),
    list_invoices: () => [],
    get_sync_info: () => ({ folder: null, last: null, device: "d", auto: false, has_pass: false }),
    list_activity: () => [],
  });
  fake.services["app.version"] = () => "0.26.1";
});
afterEach(() => {
  cleanup();
  setBridge(null);
  vi.useRealTimers();
});

describe("a view switch", () => {
  it.each([
    ["reports", ["daily_totals", "all_time_stats"]],
    ["projects", ["project_totals"]],
    ["timer", ["all_time_stats"]],
    ["team", ["list_team_summary"]],
    ["invoices", ["list_invoices"]],
    ["settings", ["get_sync_info", "app.version"]],
    ["activity", ["list_activity"]],
    ["timeline", []],
  ] as const)("to %s asks for its figures at once", (view, asked) => {
    useStore.setState({ view: view === "timer" ? "settings" : "timer" });
    useStore.getState().setView(view);
    expect(fake.names()).toEqual(asked);
  });

  it("to the view already shown asks for nothing", () => {
    useStore.getState().setView("timer");
    expect(fake.names()).toEqual([]);
  });

  it("is taken over by the view mounting: one ask in all", async () => {
    useStore.setState({ projects: [project("p", { budget_hours: 10, budget_period: "total" })] });
    useStore.getState().setView("projects");
    render(<ProjectsView />);
    await act(async () => {});
    expect(fake.names()).toEqual(["project_totals"]);
    expect(document.body.textContent).toContain("2h");
  });

  it.each([
    ["team", () => <TeamView />, "list_team_summary"],
    ["activity", () => <ActivityView />, "list_activity"],
  ] as const)("to %s is taken over by the view mounting", async (view, draw, name) => {
    useStore.getState().setView(view);
    render(draw());
    await act(async () => {});
    expect(fake.names().filter((n) => n === name)).toEqual([name]);
  });

  it("to activity asks for today, as the view does", () => {
    useStore.getState().setView("activity");
    const { from, to } = fake.calls[0][1] as { from: string; to: string };
    expect([new Date(from).getTime(), new Date(to).getTime()]).toEqual([
      new Date(2026, 4, 14).getTime(),
      new Date(2026, 4, 14, 23, 59, 59, 999).getTime(),
    ]);
  });

  it("started before a write is not taken over: the view asks again", async () => {
    const first = deferred<unknown>();
    fake.handlers.project_totals = () => first.promise;
    useStore.getState().setView("projects");
    useStore.setState((s) => ({ totalsStamp: s.totalsStamp + 1 }));
    fake.handlers.project_totals = () => [{ project_id: "p", seconds: 3600 }];
    await expect(projectTotals(useStore.getState().totalsStamp)).resolves.toEqual([{ project_id: "p", seconds: 3600 }]);
    expect(fake.names()).toEqual(["project_totals", "project_totals"]);
    first.resolve([]);
  });

  it("that failed fails the view's ask, and the next ask tries again", async () => {
    fake.handlers.project_totals = () => {
      throw "database is locked";
    };
    useStore.getState().setView("projects");
    await expect(projectTotals(0)).rejects.toBe("database is locked");
    fake.handlers.project_totals = () => [];
    await expect(projectTotals(0)).resolves.toEqual([]);
    expect(fake.names()).toEqual(["project_totals", "project_totals"]);
  });
});

describe("asks of views mounting together", () => {
  it("share one ask while it is in flight, and the next one asks again", async () => {
    const first = deferred<unknown>();
    fake.handlers.project_totals = () => first.promise;
    const a = projectTotals(0);
    const b = projectTotals(0);
    expect(fake.names()).toEqual(["project_totals"]);
    first.resolve([{ project_id: "p", seconds: 60 }]);
    await expect(Promise.all([a, b])).resolves.toEqual([[{ project_id: "p", seconds: 60 }], [{ project_id: "p", seconds: 60 }]]);
    await projectTotals(0);
    expect(fake.names()).toEqual(["project_totals", "project_totals"]);
  });

  it("of another stamp ask again, and a failure is each one's", async () => {
    const first = deferred<unknown>();
    fake.handlers.project_totals = () => first.promise;
    const a = projectTotals(0);
    const b = projectTotals(1);
    expect(fake.names()).toEqual(["project_totals", "project_totals"]);
    first.reject("database is locked");
    await expect(a).rejects.toBe("database is locked");
    await expect(b).rejects.toBe("database is locked");
  });
});
