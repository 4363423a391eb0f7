import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { showToast, useToasts } from "../store/toasts";
import { resetStore } from "../test/storeReset";
import { Toaster } from "./Toaster";

beforeEach(() => {
  resetStore();
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("Toaster", () => {
  it("draws nothing without toasts", () => {
    const { container } = render(<Toaster />);
    expect(container.innerHTML).toBe("");
  });

  it("six toasts leave the last four; dismissing one removes only that one", () => {
    render(<Toaster />);
    act(() => {
      for (let i = 1; i <= 6; i++) showToast("info", `note ${i}`);
    });
    const texts = () => [...document.querySelectorAll(".toast-text")].map((n) => n.textContent);
    expect(texts()).toEqual(["note 3", "note 4", "note 5", "note 6"]);
    fireEvent.click(screen.getAllByRole("button", { name: "Dismiss" })[1]);
    expect(texts()).toEqual(["note 3", "note 5", "note 6"]);
  });

  it("announces errors assertively and the rest politely, each with its icon", () => {
    render(<Toaster />);
    act(() => {
      showToast("error", "bad");
      showToast("success", "good");
      showToast("info", "fyi");
    });
    const [bad, good, fyi] = [...document.querySelectorAll(".toast")];
    expect([bad.getAttribute("role"), bad.getAttribute("aria-live")]).toEqual(["alert", "assertive"]);
    expect([good.getAttribute("role"), good.getAttribute("aria-live")]).toEqual(["status", "polite"]);
    expect(fyi.className).toBe("toast info");
    // close, shield and timer differ in their first shape.
    const firstShape = (t: Element) => t.querySelector(".toast-icon svg")!.firstElementChild!.outerHTML;
    expect(new Set([bad, good, fyi].map(firstShape)).size).toBe(3);
    expect(bad.querySelector(".toast-icon svg")!.getAttribute("width")).toBe("14");
  });

  it("goes away by itself and shows outside text as text", () => {
    render(<Toaster />);
    act(() => showToast("info", "<i>x</i>"));
    expect(screen.getByText("<i>x</i>")).toBeTruthy();
    expect(document.querySelector("i")).toBeNull();
    act(() => vi.advanceTimersByTime(3800));
    expect(useToasts.getState().toasts).toEqual([]);
    expect(document.querySelector(".toaster")).toBeNull();
  });
});
