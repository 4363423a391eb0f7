// No sheet runs an endless animation: the engine keeps its display refresh
// running for one, sixty wake-ups a second in both processes for as long as
// it shows, even when its steps change nothing between them. The running
// dots' halos are stepped by a timer instead (halo.ts).
import { describe, expect, it } from "vitest";

type Fs = { readFileSync(path: string, encoding: "utf8"): string };
const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as Fs;
const paths = Object.keys(import.meta.glob(["../**/*.css"]));
const sheets = paths.map((p) => [p, fs.readFileSync(new URL(p, import.meta.url).pathname, "utf8")] as const);

describe("the style sheets", () => {
  it("are found (the halos' among them)", () => {
    expect(sheets.some(([, text]) => text.includes(".pulse::after"))).toBe(true);
  });

  it("declare no endless animation", () => {
    const endless = sheets.flatMap(([path, text]) =>
      [...text.matchAll(/animation(?:-iteration-count)?:[^;]*\binfinite\b/g)].map((m) => `${path}: ${m[0]}`),
    );
    expect(endless).toEqual([]);
  });
});
