// A view's style sheet styles that view only: every rule either sits under
// the view's own class or names a class that no other view draws. (Shared
// component classes live in the design and component sheets.)
import { describe, expect, it } from "vitest";

// The files are named by the bundler's glob and read as text from disk
// (the test runner hands style sheets to a test empty).
type Fs = { readFileSync(path: string, encoding: "utf8"): string };
const fs = (await import(/* @vite-ignore */ ["node", "fs"].join(":"))) as Fs;
const read = (paths: string[]) =>
  Object.fromEntries(paths.map((p) => [p, fs.readFileSync(new URL(p, import.meta.url).pathname, "utf8")]));
const sheets = read(Object.keys(import.meta.glob("./*/*.css")));
const sources = read(Object.keys(import.meta.glob(["./*/*.tsx", "!./*/*.test.tsx"])));

const viewOf = (path: string) => path.split("/")[1];
const views = [...new Set(Object.keys(sources).map(viewOf))];
const filesOf = (view: string, files: Record<string, string>) =>
  Object.entries(files)
    .filter(([path]) => viewOf(path) === view)
    .map(([, text]) => text);

// Class names a view's components may draw: the words of its quoted texts.
function drawnClasses(view: string): Set<string> {
  const out = new Set<string>();
  for (const src of filesOf(view, sources)) {
    // Double quotes and template texts only: an apostrophe in prose would
    // pair the wrong quotes.
    for (const m of src.matchAll(/"([^"\n]*)"|`([^`]*)`/g)) {
      for (const w of (m[1] ?? m[2]).split(/[\s${}]+/)) if (/^[a-z][a-z0-9-]*$/.test(w)) out.add(w);
    }
  }
  return out;
}

// Each rule's selectors with their classes: a selector whose classes all
// occur in another view can match there.
function leadingClasses(css: string): { selector: string; classes: string[] }[] {
  const out: { selector: string; classes: string[] }[] = [];
  const text = css.replace(/\/\*[\s\S]*?\*\//g, "");
  for (const m of text.matchAll(/([^{}@;]+)\{/g)) {
    for (const part of m[1].split(",")) {
      const selector = part.trim();
      if (!selector.startsWith(".")) continue;
      out.push({ selector, classes: [...selector.matchAll(/\.([a-z][a-z0-9-]*)/g)].map((c) => c[1]) });
    }
  }
  return out;
}

describe("view style sheets", () => {
  it.each(views)("%s styles nothing another view draws", (view) => {
    const others = new Set(views.filter((v) => v !== view).flatMap((v) => [...drawnClasses(v)]));
    const leaks: string[] = [];
    for (const css of filesOf(view, sheets)) {
      for (const { selector, classes } of leadingClasses(css)) {
        if (classes.includes(`${view}-view`)) continue;
        if (classes.length > 0 && classes.every((c) => others.has(c))) leaks.push(selector);
      }
    }
    expect(leaks).toEqual([]);
  });
});
