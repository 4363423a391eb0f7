// Each key name shown to the user, pressed as written, does what it says.
import { describe, expect, it } from "vitest";
import { VIEW_ROWS } from "../palette/paletteRows";
import { SHORTCUTS } from "../shell/cheatsheet";
import { decideKey, type KeyPress } from "../shell/keyboard";
import { VIEW_IDS } from "../store/store";
import { GLOBAL_TIMER_KEY, PALETTE_KEY, VIEW_KEYS, viewKey } from "./keys";

// "Ctrl+K" as the key event the keyboard sends for it.
function chord(name: string): KeyPress {
  const parts = name.split("+");
  const key = parts.pop()!.toLowerCase();
  return {
    key,
    ctrlKey: parts.includes("Ctrl"),
    altKey: parts.includes("Alt"),
    metaKey: parts.includes("Super"),
    target: null,
  };
}

const idle = { quickAdd: false, modalOpen: false };

describe("key names", () => {
  it("the palette's key opens the palette", () => {
    expect(decideKey(chord(PALETTE_KEY), idle)).toEqual({ kind: "quickAdd", open: true });
  });

  it.each(VIEW_ROWS.map((r, i) => [r.hint, VIEW_IDS[i]]))("the palette's hint %s shows %s", (hint, view) => {
    expect(decideKey(chord(hint), idle)).toEqual({ kind: "view", view });
  });

  it("the cheatsheet names the keys from the one list", () => {
    expect(SHORTCUTS.map((r) => r.keys)).toEqual(expect.arrayContaining([PALETTE_KEY, GLOBAL_TIMER_KEY, VIEW_KEYS]));
    expect(VIEW_KEYS).toBe(`${viewKey(1)} – ${viewKey(8)}`);
  });

  it("no key text names a key of another keyboard", () => {
    const shown = [...SHORTCUTS.map((r) => r.keys), ...VIEW_ROWS.map((r) => r.hint), PALETTE_KEY, GLOBAL_TIMER_KEY];
    for (const text of shown) expect(text).not.toMatch(/[⌘⌥⌃⇧]/);
  });
});
