// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { useStore } from "../store/store";
import { at, project, rule, seg, timeEntry } from "../views/activity/testFixtures";
import { DailyReviewCard } from "./DailyReviewCard";
import { decisionFor, REVIEW_STORAGE_KEY } from "./reviewRecord";
import { useToasts, resetToasts } from "../store/toasts";

const A = project("a", "Alpha");
const segments = [seg("Code", at(9), at(10)), seg("Code", at(13), at(13, 30))];

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(at(18));
  localStorage.removeItem(REVIEW_STORAGE_KEY);
  const settings = { ...useStore.getState().settings, dailyReviewEnabled: true, dailyReviewHour: 17 };
  useStore.setState({ projects: [A], rules: [rule("app", "Code", "a")], entries: [], autoTracking: true, settings });
  resetToasts();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const title = () => document.querySelector(".review-title")?.textContent ?? null;

describe("DailyReviewCard", () => {
  it("offers today's drafts from the review hour", async () => {
    installFakeBridge({ list_activity: () => segments });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    expect(document.querySelector(".review-sub")!.textContent).toBe("1h 30m across Alpha · 2 entries from your activity");
  });

  it("offers yesterday before the hour", async () => {
    vi.setSystemTime(at(16, 59));
    const fake = installFakeBridge({ list_activity: () => [seg("Code", at(9, 0, 0, 0, 14), at(10, 0, 0, 0, 14))] });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Yesterday, already drafted"));
    expect(fake.named("list_activity")[0].args).toEqual({ from: at(0, 0, 0, 0, 14).toISOString(), to: at(0).toISOString() });
  });

  it("shows nothing while tracking is off, without asking", async () => {
    useStore.setState({ autoTracking: false });
    const fake = installFakeBridge({ list_activity: () => segments });
    render(<DailyReviewCard />);
    await act(async () => {});
    expect(document.querySelector(".review-card")).toBeNull();
    expect(fake.named("list_activity")).toHaveLength(0);
  });

  it("Accept all after the time was entered by hand adds nothing and reads All set", async () => {
    const fake = installFakeBridge({
      list_activity: () => segments,
      list_entries: () => [timeEntry(at(8), at(14))],
      get_running_entry: () => null,
    });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Accept all" }));
    await waitFor(() => expect(title()).toBe("All set — that time was already entered."));
    expect(fake.named("create_entries")).toHaveLength(0);
    expect(decisionFor("2024-05-15")).toBe("accepted");
  });

  it("Accept all books the drafts and then goes away", async () => {
    const fake = installFakeBridge({
      list_activity: () => segments,
      list_entries: () => [],
      get_running_entry: () => null,
      create_entries: () => 2,
    });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Accept all" }));
    await waitFor(() => expect(title()).toBe("Booked. 1h 30m added to your timesheet."));
    expect(fake.named("create_entries")).toHaveLength(1);
    await waitFor(() => expect(document.querySelector(".review-card")).toBeNull(), { timeout: 3000 });
  });

  it("a refused create stores no decision and keeps the card", async () => {
    installFakeBridge({
      list_activity: () => segments,
      list_entries: () => [],
      get_running_entry: () => null,
      create_entries: () => {
        throw "database is locked";
      },
    });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Accept all" }));
    await waitFor(() => expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["Could not add entries: database is locked"]));
    expect(decisionFor("2024-05-15")).toBeNull();
    expect(title()).toBe("Today, already drafted");
    expect(screen.getByRole("button", { name: "Accept all" })).toHaveProperty("disabled", false);
  });

  it("Not today stores the dismissal and hides the card", async () => {
    installFakeBridge({ list_activity: () => segments });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Not today" }));
    expect(document.querySelector(".review-card")).toBeNull();
    expect(decisionFor("2024-05-15")).toBe("dismissed");
  });

  it("Review opens the drafts; closing them stores seen once and hides the card for good", async () => {
    installFakeBridge({ list_activity: () => segments, list_entries: () => [], create_entries: () => 2 });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Review" }));
    await waitFor(() => expect(document.querySelector(".draft-modal")).not.toBeNull());
    fireEvent.click(screen.getByRole("button", { name: "Add 2 entries" }));
    await waitFor(() => expect(document.querySelector(".draft-modal")).toBeNull());
    expect(decisionFor("2024-05-15")).toBe("seen");
    await act(async () => {});
    expect(document.querySelector(".review-card")).toBeNull();
  });

  it("a failing activity read for Review is a toast", async () => {
    let calls = 0;
    installFakeBridge({
      list_activity: () => {
        calls += 1;
        if (calls > 1) throw "invalid timestamp";
        return segments;
      },
    });
    render(<DailyReviewCard />);
    await waitFor(() => expect(title()).toBe("Today, already drafted"));
    fireEvent.click(screen.getByRole("button", { name: "Review" }));
    await waitFor(() => expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["Could not load activity: invalid timestamp"]));
  });
});
