import { describe, expect, it } from "vitest";
import { isActivateKey, type ActivateKey } from "./activateKey";

const row = {};
const inner = {};
const press = (over: Partial<ActivateKey>): ActivateKey => ({
  key: "Enter",
  target: row as EventTarget,
  currentTarget: row as EventTarget,
  altKey: false,
  ctrlKey: false,
  metaKey: false,
  ...over,
});

describe("isActivateKey", () => {
  it.each([
    ["Enter on the row", press({}), true],
    ["Space on the row", press({ key: " " }), true],
    ["Shift+Enter on the row", press({ shiftKey: true }), true],
    ["Enter on a button inside the row", press({ target: inner as EventTarget }), false],
    ["Ctrl+Enter", press({ ctrlKey: true }), false],
    ["Alt+Space", press({ key: " ", altKey: true }), false],
    ["Enter ending a composition", press({ isComposing: true }), false],
    ["a letter", press({ key: "e" }), false],
  ])("%s", (_name, e, expected) => {
    expect(isActivateKey(e)).toBe(expected);
  });
});
