// Reading values out of the style sheets, for tests that keep what the
// engine often repaints cheap to draw: sharp (unblurred) shadows, a
// gradient over no more than the band it changes in.
type Fs = { readFileSync(path: string, encoding: "utf8"): string };
const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as Fs;

/** A sheet's text, `path` relative to `base` (a test's import.meta.url). */
export const readSheet = (path: string, base: string) => fs.readFileSync(new URL(path, base).pathname, "utf8");

const tokens = readSheet("../design/tokens.css", import.meta.url);
const token = (name: string) => tokens.match(new RegExp(`${name}:([^;]*);`))?.[1];

/** `value` with every var(--token) of tokens.css put in, recursively. */
export const resolve = (value: string): string =>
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

/** Whether a shadow list (tokens resolved) has a layer with a blur. */
export const blurred = (value: string) => layers(value).some((l) => l.length > 2 && parseFloat(l[2]) !== 0);

/** The value `property` has in the rule whose selector is exactly `selector`. */
export function ruleValue(sheet: string, selector: string, property: string): string | undefined {
  const esc = selector.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
  const rule = sheet.match(new RegExp(`(?:^|\\n)${esc}\\s*\\{([^}]*)\\}`))?.[1];
  return rule?.match(new RegExp(`(?:^|[;\\s])${property}:([^;]*);`))?.[1].trim();
}
