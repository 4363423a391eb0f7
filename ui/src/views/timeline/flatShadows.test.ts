// The timeline draws dozens of small blocks at once, and the engine blurs
// each one's whole shadow again at every paint of the view: a blurred
// shadow on a block or on the day's box cost more than the rest of the
// view's frame. Every shadow its sheet sets, tokens resolved, is sharp.
import { describe, expect, it } from "vitest";
import { blurred, readSheet, resolve } from "../../test/shadows";

const sheet = readSheet("./timeline.css", import.meta.url);

describe("the timeline's shadows", () => {
  it("are found in its sheet", () => {
    expect(sheet.match(/box-shadow:/g)?.length).toBeGreaterThan(1);
  });

  it("are all drawn without a blur", () => {
    const decls = [...sheet.matchAll(/(box-shadow|--edge-shadow):([^;]*);/g)].map((m) => m[2].trim());
    expect(decls.filter((d) => blurred(resolve(d)))).toEqual([]);
  });

  it("tell a blurred shadow from a sharp one", () => {
    expect(blurred("0 1px 2px rgba(16, 22, 43, 0.06)")).toBe(true);
    expect(blurred(resolve("var(--sh-xs)"))).toBe(true);
    expect(blurred("0 0 0 2px #fff, 0 0 0 4px var(--accent-strong)".replace(/var\([^)]*\)/, "#000"))).toBe(false);
    expect(blurred(resolve("var(--sh-xs-flat)"))).toBe(false);
    expect(blurred(resolve("var(--sh-sm)"))).toBe(true);
    expect(blurred(resolve("var(--sh-sm-flat)"))).toBe(false);
  });
});
