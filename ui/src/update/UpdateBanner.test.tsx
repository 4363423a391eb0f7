import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, installFakeBridge, listenerCount, type FakeBridge } from "../test/fakeBridge";
import { resetStore } from "../test/storeReset";
import { DISMISSED_KEY } from "./bannerState";
import { UpdateBanner } from "./UpdateBanner";
import { useToasts } from "../store/toasts";

const OFFER = {
  rid: 7,
  version: "0.27.0",
  currentVersion: "0.26.1",
  date: null,
  body: "Release <b>notes</b>\n",
  rawJson: "{}",
};

let fake: FakeBridge;
const toasts = () => useToasts.getState().toasts.map((t) => [t.kind, t.text]);
const title = () => document.querySelector(".update-title")?.textContent;
const later = (ms: number) => act(async () => void (await vi.advanceTimersByTimeAsync(ms)));
const manualCheck = () => act(async () => void window.dispatchEvent(new Event("bc-check-updates")));

beforeEach(() => {
  resetStore();
  localStorage.clear();
  vi.useFakeTimers();
  fake = installFakeBridge();
  fake.services["updater.check"] = () => OFFER;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("UpdateBanner", () => {
  it("checks by itself 3 s after mounting and shows the notes as text", async () => {
    render(<UpdateBanner />);
    await later(2999);
    expect(fake.names()).not.toContain("updater.check");
    await later(1);
    expect(fake.names()).toEqual(["updater.check"]);
    expect(title()).toBe("Brindlecove 0.27.0 is available");
    expect(document.querySelector(".update-notes")?.textContent).toBe("Release <b>notes</b>");
    expect(document.querySelector(".update-notes b")).toBeNull();
    expect(screen.getByRole("status").className).toBe("update-banner");
  });

  it("an automatic check keeps a dismissed version hidden; a manual one shows it", async () => {
    localStorage.setItem(DISMISSED_KEY, "0.27.0");
    render(<UpdateBanner />);
    await later(3000);
    expect(fake.names()).toEqual(["updater.check"]);
    expect(title()).toBeUndefined();
    await manualCheck();
    expect(title()).toBe("Brindlecove 0.27.0 is available");
  });

  it("Not now while idle remembers the version; later phases do not", async () => {
    render(<UpdateBanner />);
    await later(3000);
    fireEvent.click(screen.getByTitle("Not now"));
    expect(title()).toBeUndefined();
    expect(localStorage.getItem(DISMISSED_KEY)).toBe("0.27.0");

    localStorage.clear();
    fake.services["updater.download_and_install"] = () => {
      throw "disk full";
    };
    await manualCheck();
    await act(async () => void fireEvent.click(screen.getByText("Update now")));
    expect(title()).toBe("Update failed: disk full");
    fireEvent.click(screen.getByTitle("Not now"));
    expect(localStorage.getItem(DISMISSED_KEY)).toBeNull();
  });

  it("manual checks toast their outcome; automatic ones stay quiet", async () => {
    fake.services["updater.check"] = () => null;
    render(<UpdateBanner />);
    await later(3000);
    expect(toasts()).toEqual([]);
    await manualCheck();
    expect(toasts()).toEqual([["success", "You're on the latest version."]]);
    fake.services["updater.check"] = () => {
      throw "offline";
    };
    await manualCheck();
    expect(toasts()).toContainEqual(["error", "Update check failed: offline"]);
  });

  it("walks download, progress and installation; ready only when the call completes", async () => {
    const install = deferred<null>();
    fake.services["updater.download_and_install"] = () => install.promise;
    render(<UpdateBanner />);
    await later(3000);
    await act(async () => void fireEvent.click(screen.getByText("Update now")));
    expect(fake.calls[fake.calls.length - 1]).toEqual(["updater.download_and_install", { rid: 7 }]);
    expect(screen.queryByTitle("Not now")).toBeNull();
    expect(screen.queryByText("Update now")).toBeNull();

    act(() => {
      fake.fire("updater-progress", { event: "Started", total: 10_485_760 });
      fake.fire("updater-progress", { event: "Progress", chunk: 1_048_576 });
      fake.fire("updater-progress", { event: "Progress", chunk: 524_288 });
    });
    expect(title()).toBe("Downloading 0.27.0\u2026 1.5 / 10.0 MB");
    const fill = document.querySelector(".update-meter-fill") as HTMLElement;
    expect(fill.style.width).toBe("15%");

    act(() => fake.fire("updater-progress", { event: "Finished" }));
    expect(title()).toMatch(/^Downloading/);
    expect(screen.queryByText("Restart now")).toBeNull();

    await act(async () => install.resolve(null));
    expect(title()).toBe("Update installed. Restart to finish.");
    expect(listenerCount(fake, "updater-progress")).toBe(0);

    fake.services["process.restart"] = () => {
      throw "exec failed";
    };
    await act(async () => void fireEvent.click(screen.getByText("Restart now")));
    expect(title()).toBe("Update failed: Restart failed: exec failed");
    expect(document.querySelector(".update-title.err")).not.toBeNull();
    expect(screen.getByText("Retry")).toBeTruthy();
  });

  it("a download without a size shows no figures and an empty meter", async () => {
    fake.services["updater.download_and_install"] = () => new Promise(() => {});
    render(<UpdateBanner />);
    await later(3000);
    await act(async () => void fireEvent.click(screen.getByText("Update now")));
    act(() => {
      fake.fire("updater-progress", { event: "Started", total: null });
      fake.fire("updater-progress", { event: "Progress", chunk: 4096 });
    });
    expect(title()).toBe("Downloading 0.27.0\u2026 ");
    expect((document.querySelector(".update-meter-fill") as HTMLElement).style.width).toBe("0%");
  });

  it("unmounted before the check answers, it changes nothing", async () => {
    const answer = deferred<unknown>();
    fake.services["updater.check"] = () => answer.promise;
    const { unmount } = render(<UpdateBanner />);
    await manualCheck();
    unmount();
    await act(async () => answer.reject("late"));
    await later(5000);
    expect(toasts()).toEqual([]);
    expect(fake.names()).toEqual(["updater.check"]);
  });
});
