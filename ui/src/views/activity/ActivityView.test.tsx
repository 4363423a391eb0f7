// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { ActivitySegment } from "../../api/types";
import { deferred, installFakeBridge } from "../../test/fakeBridge";
import { useStore } from "../../store/store";
import { ActivityView } from "./ActivityView";
import { project, rule, seg } from "./testFixtures";

beforeEach(() => {
  useStore.setState({ projects: [project("A", "Site", "Vantrell")], rules: [rule("app", "Code", "A")], autoTracking: true });
});
afterEach(cleanup);

const label = () => document.querySelector(".day-nav-label")!.textContent;
const descs = () => [...document.querySelectorAll(".entry-desc")].map((e) => e.textContent);

describe("ActivityView", () => {
  it("drops an answer for a day that is no longer shown", async () => {
    const answers: ReturnType<typeof deferred<ActivitySegment[]>>[] = [];
    installFakeBridge({
      list_activity: () => {
        const d = deferred<ActivitySegment[]>();
        answers.push(d);
        return d.promise;
      },
    });
    render(<ActivityView />);
    const prev = screen.getByRole("button", { name: "Previous day" });
    fireEvent.click(prev);
    fireEvent.click(prev);
    expect(answers).toHaveLength(3);
    const now = Date.now();
    await act(async () => {
      answers[2].resolve([seg("Code", now - 3 * 86_400_000, now - 3 * 86_400_000 + 60_000)]);
      answers[0].resolve([seg("Today app", now - 60_000, now)]);
      answers[1].resolve([seg("Yesterday app", now - 86_400_000, now - 86_400_000 + 60_000)]);
    });
    expect(label()).not.toBe("Today");
    expect(descs()).not.toContain("Today app");
    expect(descs()).not.toContain("Yesterday app");
  });

  it("lists the day's segments with their project, and the rule dialog makes a rule", async () => {
    const now = new Date();
    const start = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 0, 0, 1).getTime();
    const fake = installFakeBridge({
      list_activity: () => [
        seg("Firefox", start + 120_000, start + 180_000, "docs.example"),
        seg("Code", start, start + 60_000),
        seg("Slack", start + 60_000, start + 120_000, ""),
      ],
      create_rule: () => ({}),
      list_rules: () => [],
    });
    render(<ActivityView />);
    await waitFor(() => expect(descs()).toEqual(["docs.example", "Code", "Slack"]));
    const second = [...document.querySelectorAll(".entry-project")].map((e) => e.textContent);
    expect(second).toEqual(["Firefox", "Vantrell · Site", "Unassigned"]);
    expect(document.querySelector(".stat-sub")!.textContent).toBe("across 3 apps");
    fireEvent.click(screen.getAllByRole("button", { name: "Auto-assign this app/site to a project" })[0]);
    expect(screen.getByRole("button", { name: "Site · docs.example" }).className).toBe("seg active");
    fireEvent.click(screen.getByRole("button", { name: "Save rule" }));
    expect(document.querySelector(".form-error")!.textContent).toBe("Pick a project.");
    fireEvent.change(screen.getByLabelText("Project"), { target: { value: "A" } });
    fireEvent.click(screen.getByRole("button", { name: "Save rule" }));
    await waitFor(() => expect(document.querySelector(".rule-modal")).toBeNull());
    expect(fake.named("create_rule")[0].args).toEqual({ matchType: "domain", pattern: "docs.example", projectId: "A" });
  });

  it("with tracking off and nothing recorded, says so and offers to turn it on", async () => {
    useStore.setState({ autoTracking: false });
    const fake = installFakeBridge({ list_activity: () => [], set_auto_tracking: () => null });
    render(<ActivityView />);
    await waitFor(() => expect(screen.getByText("Nothing here — automatic tracking is off.")).toBeTruthy());
    fireEvent.click(screen.getByRole("button", { name: "Turn on" }));
    await waitFor(() => expect(useStore.getState().autoTracking).toBe(true));
    expect(fake.named("set_auto_tracking")[0].args).toEqual({ enabled: true });
  });

  it.each([
    ["an unreadable start", { start: "garbage" }],
    ["an impossible end", { end: "2024-13-45T99:99:99.000Z" }],
    ["an empty end", { end: "" }],
  ])("a segment with %s counts 0 and shows — while the rest draws", async (_name, bad) => {
    const now = new Date();
    const start = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 0, 0, 1).getTime();
    installFakeBridge({
      list_activity: () => [
        seg("Code", start + 600_000, start + 1_200_000),
        { ...seg("Broken", start, start + 300_000), ...bad },
        seg("Code", start, start + 60_000),
      ],
    });
    render(<ActivityView />);
    await waitFor(() => expect(descs()).toEqual(["Code", "Broken", "Code"]));
    expect(document.querySelector(".stat-value")!.textContent).toBe("11m");
    const ranges = [...document.querySelectorAll(".entry-range")].map((e) => e.textContent);
    expect(ranges[1]).toMatch(/^(—|\d+:\d\d [AP]M) – —$|^— – /);
    expect(ranges[0]).not.toContain("—");
    const durs = [...document.querySelectorAll(".entry-dur")].map((e) => e.textContent);
    expect(durs).toEqual(["10m", "0m", "1m"]);
    expect([...document.querySelectorAll(".bar-value")].map((e) => e.textContent)).toEqual(["11m", "0m"]);
    // Made an entry, its times are to be given, not guessed.
    fireEvent.click(screen.getAllByRole("button", { name: "Add as time entry" })[1]);
    expect(screen.getAllByText("(stored time cannot be read)").length).toBeGreaterThan(0);
  });
});
