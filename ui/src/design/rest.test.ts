// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from "vitest";
import { keepRestState, resting } from "./rest";

describe("resting", () => {
  it.each([
    [true, "visible", false],
    [false, "visible", true],
    [true, "hidden", true],
    [false, "hidden", true],
  ] as const)("focus %s, %s: %s", (focus, visibility, rest) => {
    expect(resting({ hasFocus: () => focus, visibilityState: visibility })).toBe(rest);
  });
});

describe("keepRestState", () => {
  afterEach(() => vi.restoreAllMocks());

  it("follows focus, blur and visibility, and stops when asked", () => {
    let focus = true;
    let visibility: DocumentVisibilityState = "visible";
    vi.spyOn(document, "hasFocus").mockImplementation(() => focus);
    vi.spyOn(document, "visibilityState", "get").mockImplementation(() => visibility);
    const root = document.createElement("div");
    const stop = keepRestState(window, document, root);
    expect(root.hasAttribute("data-rest")).toBe(false);

    focus = false;
    window.dispatchEvent(new Event("blur"));
    expect(root.hasAttribute("data-rest")).toBe(true);

    focus = true;
    window.dispatchEvent(new Event("focus"));
    expect(root.hasAttribute("data-rest")).toBe(false);

    visibility = "hidden";
    document.dispatchEvent(new Event("visibilitychange"));
    expect(root.hasAttribute("data-rest")).toBe(true);

    stop();
    visibility = "visible";
    document.dispatchEvent(new Event("visibilitychange"));
    expect(root.hasAttribute("data-rest")).toBe(true);
  });

  it("starts at rest in a page opened without the focus", () => {
    vi.spyOn(document, "hasFocus").mockImplementation(() => false);
    const root = document.createElement("div");
    keepRestState(window, document, root)();
    expect(root.hasAttribute("data-rest")).toBe(true);
  });
});
