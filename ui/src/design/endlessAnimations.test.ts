// Every endless animation on the page takes its steps at the same moments:
// drawn in software, each step of each one is a frame of the whole window,
// so halos that share their timing cost the frames of one.
import { describe, expect, it } from "vitest";

type Fs = { readFileSync(path: string, encoding: "utf8"): string };
const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as Fs;
const paths = Object.keys(import.meta.glob(["../**/*.css"]));
const sheets = paths.map((p) => [p, fs.readFileSync(new URL(p, import.meta.url).pathname, "utf8")] as const);

// "animation: <name> <duration> <timing> infinite" declarations.
const endless = sheets.flatMap(([path, text]) =>
  [...text.matchAll(/animation:\s*([a-z-]+)\s+([\d.]+m?s)\s+([^;]*?)\s*infinite\s*;/g)].map((m) => ({
    path,
    name: m[1],
    timing: `${m[2]} ${m[3]}`,
  })),
);

describe("endless animations", () => {
  it("are found in the sheets (both halos)", () => {
    expect(new Set(endless.map((a) => a.name))).toEqual(new Set(["pulse", "livepulse"]));
  });

  it("all take the same stepped timing", () => {
    const timings = new Set(endless.map((a) => a.timing));
    expect([...timings]).toHaveLength(1);
    expect([...timings][0]).toMatch(/steps\(\d+\)/);
  });
});
