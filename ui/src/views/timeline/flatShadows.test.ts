// The timeline draws dozens of small blocks at once, and the engine blurs
// each one's whole shadow again at every paint of the view: a blurred
// shadow on a block or on the day's box cost more than the rest of the
// view's frame. Every shadow its sheet sets, tokens resolved, is sharp.
import { describe, expect, it } from "vitest";

type Fs = { readFileSync(path: string, encoding: "utf8"): string };
const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as Fs;
const read = (p: string) => fs.readFileSync(new URL(p, import.meta.url).pathname, "utf8");
const tokens = read("../../design/tokens.css");
const sheet = read("./timeline.css");

const token = (name: string) => tokens.match(new RegExp(`${name}:([^;]*);`))?.[1];
const resolve = (value: string): string =>
  value.replace(/var\((--[\w-]+)\)/g, (_, name: string) => {
    const v = token(name);
    if (v === undefined) throw new Error(`no token ${name}`);
    return resolve(v);
  });
// Each layer of a shadow list, its colour taken out: the lengths left are
// x, y, blur and spread.
const layers = (value: string) =>
  value
    .replace(/rgba?\([^)]*\)|#[0-9a-f]+|\binset\b/gi, "")
    .split(",")
    .map((l) => l.trim().split(/\s+/).filter(Boolean));
const blurred = (value: string) => layers(value).some((l) => l.length > 2 && parseFloat(l[2]) !== 0);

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
  });
});
