import { describe, expect, it } from "vitest";
import { closesDialog, pushDialog, removeDialog, tabTarget, topDialog } from "./dialogStack";

describe("closesDialog", () => {
  const key = (over: Partial<Parameters<typeof closesDialog>[0]>) => ({ key: "Escape", defaultPrevented: false, ...over });
  it.each([
    ["a plain Escape", key({}), true],
    ["Escape a control inside already took", key({ defaultPrevented: true }), false],
    ["Escape ending an input method's composition", key({ isComposing: true }), false],
    ["Shift+Escape", key({ shiftKey: true }), false],
    ["Ctrl+Escape", key({ ctrlKey: true }), false],
    ["Enter", key({ key: "Enter" }), false],
  ])("%s: %s", (_name, e, expected) => {
    expect(closesDialog(e)).toBe(expected);
  });
});

describe("tabTarget", () => {
  it.each([
    // count, at, backwards, expected
    [3, 2, false, 0], // Tab on the last control wraps to the first
    [3, 0, true, 2], // Shift+Tab on the first wraps to the last
    [3, 1, false, null], // in between the page moves on as usual
    [3, 1, true, null],
    [3, -1, false, 0], // focus outside the dialog comes back in
    [3, -1, true, 2],
    [1, 0, false, 0],
    [0, -1, false, null], // nothing to focus: left alone
  ])("%i controls, at %i, backwards %s → %s", (count, at, backwards, expected) => {
    expect(tabTarget(count, at, backwards)).toBe(expected);
  });
});

describe("the stack of open dialogs", () => {
  it("names the newest as the top, and the one under it once it goes, in whatever order they close", () => {
    const a = { close() {} };
    const b = { close() {} };
    const c = { close() {} };
    pushDialog(a);
    pushDialog(b);
    pushDialog(c);
    expect(topDialog()).toBe(c);
    removeDialog(b);
    expect(topDialog()).toBe(c);
    removeDialog(c);
    expect(topDialog()).toBe(a);
    removeDialog(c);
    removeDialog(a);
    expect(topDialog()).toBeNull();
  });
});
