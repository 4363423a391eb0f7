// @vitest-environment jsdom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ActivitySegment } from "../api/types";
import { deferred, installFakeBridge } from "../test/fakeBridge";
import { useStore } from "../store/store";
import { at, project, rule, seg } from "../views/activity/testFixtures";
import { DailyReviewNotifier } from "./DailyReviewNotifier";
import { REVIEW_STORAGE_KEY } from "./reviewRecord";

const NOTIFIER_PERIOD_MS = 60_000;

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(at(18));
  localStorage.removeItem(REVIEW_STORAGE_KEY);
  const settings = { ...useStore.getState().settings, dailyReviewEnabled: true, dailyReviewHour: 17 };
  useStore.setState({ projects: [project("a", "Alpha")], rules: [rule("app", "Code", "a")], entries: [], autoTracking: true, settings });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("DailyReviewNotifier", () => {
  it("checks at once, skips a check while one runs, and notifies once a day", async () => {
    const pending = deferred<ActivitySegment[]>();
    const fake = installFakeBridge({ list_activity: () => pending.promise });
    fake.services["notification.is_permission_granted"] = () => true;
    fake.services["notification.notify"] = () => null;
    render(<DailyReviewNotifier />);
    expect(fake.named("list_activity")).toHaveLength(1);
    await act(async () => {
      vi.advanceTimersByTime(NOTIFIER_PERIOD_MS);
    });
    expect(fake.named("list_activity")).toHaveLength(1);
    await act(async () => {
      pending.resolve([seg("Code", at(9), at(10))]);
    });
    expect(fake.named("notification.notify").map((s) => s.args)).toEqual([
      { title: "Your day is drafted", body: "1h 0m across 1 project, ready to accept in Brindlecove." },
    ]);
    await act(async () => {
      vi.advanceTimersByTime(NOTIFIER_PERIOD_MS);
    });
    expect(fake.named("list_activity")).toHaveLength(1);
    expect(fake.named("notification.notify")).toHaveLength(1);
  });

  it("stops checking when unmounted", async () => {
    const fake = installFakeBridge({ list_activity: () => [] });
    const { unmount } = render(<DailyReviewNotifier />);
    await act(async () => {});
    unmount();
    await act(async () => {
      vi.advanceTimersByTime(3 * NOTIFIER_PERIOD_MS);
    });
    expect(fake.named("list_activity")).toHaveLength(1);
  });
});
