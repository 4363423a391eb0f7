// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { decideKey, isModalOpen, isTyping, type KeyAction } from "./keyboard";

const input = document.createElement("input");
const area = document.createElement("textarea");
const select = document.createElement("select");
const editable = document.createElement("div");
editable.setAttribute("contenteditable", "true");
const plainDiv = document.createElement("div");

type Mods = { meta?: boolean; ctrl?: boolean; alt?: boolean };
const press = (key: string, m: Mods = {}, target: EventTarget | null = plainDiv) => ({
  key,
  metaKey: !!m.meta,
  ctrlKey: !!m.ctrl,
  altKey: !!m.alt,
  target,
});

const none: KeyAction = { kind: "none" };
const calm = { quickAdd: false, modalOpen: false };

describe("key presses", () => {
  // key, modifiers, target, context, action
  const cases: [string, string, Mods, EventTarget | null, typeof calm, KeyAction][] = [
    ["Ctrl+K opens the palette", "k", { ctrl: true }, plainDiv, calm, { kind: "quickAdd", open: true }],
    ["Meta+K too", "K", { meta: true }, plainDiv, calm, { kind: "quickAdd", open: true }],
    ["Ctrl+K while typing", "k", { ctrl: true }, input, calm, { kind: "quickAdd", open: true }],
    ["Ctrl+K with the palette open closes it", "k", { ctrl: true }, plainDiv, { quickAdd: true, modalOpen: true }, { kind: "quickAdd", open: false }],
    ["Ctrl+K with another dialog open does nothing", "k", { ctrl: true }, plainDiv, { quickAdd: false, modalOpen: true }, { kind: "swallow" }],
    ["Ctrl+1", "1", { ctrl: true }, plainDiv, calm, { kind: "view", view: "timer" }],
    ["Ctrl+3 while typing", "3", { ctrl: true }, input, calm, { kind: "view", view: "projects" }],
    ["Ctrl+3 with a dialog open", "3", { ctrl: true }, plainDiv, { quickAdd: true, modalOpen: true }, { kind: "view", view: "projects" }],
    ["Ctrl+8", "8", { ctrl: true }, plainDiv, calm, { kind: "view", view: "settings" }],
    ["Ctrl+9", "9", { ctrl: true }, plainDiv, calm, none],
    ["Ctrl+Alt+2", "2", { ctrl: true, alt: true }, plainDiv, calm, none],
    ["s", "s", {}, plainDiv, calm, { kind: "toggleTimer" }],
    ["S with Shift", "S", {}, plainDiv, calm, { kind: "toggleTimer" }],
    ["s on the body", "s", {}, document.body, calm, { kind: "toggleTimer" }],
    ["s typed into a field", "s", {}, input, calm, none],
    ["s in a text area", "s", {}, area, calm, none],
    ["s on a select", "s", {}, select, calm, none],
    ["s in editable content", "s", {}, editable, calm, none],
    ["s with a dialog open", "s", {}, plainDiv, { quickAdd: false, modalOpen: true }, none],
    ["Ctrl+S", "s", { ctrl: true }, plainDiv, calm, none],
    ["Alt+S", "s", { alt: true }, plainDiv, calm, none],
    ["?", "?", {}, plainDiv, calm, { kind: "cheatsheet" }],
    ["? while typing", "?", {}, input, calm, none],
    ["? with a dialog open", "?", {}, plainDiv, { quickAdd: false, modalOpen: true }, none],
    ["another key", "x", {}, plainDiv, calm, none],
  ];
  it.each(cases)("%s", (_name, key, mods, target, ctx, action) => {
    expect(decideKey(press(key, mods, target), ctx)).toEqual(action);
  });

  it("knows typing targets and open dialogs", () => {
    expect([input, area, select, editable, plainDiv, null].map(isTyping)).toEqual([
      true, true, true, true, false, false,
    ]);
    expect(isModalOpen()).toBe(false);
    const overlay = document.createElement("div");
    overlay.className = "modal-overlay";
    document.body.append(overlay);
    expect(isModalOpen()).toBe(true);
    overlay.remove();
  });
});
