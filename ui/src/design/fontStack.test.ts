// @vitest-environment jsdom
import { describe, expect, it } from "vitest";
import { familyName, leaveOutAbsentFonts, leaveOutAbsentFontsOnceStyled, splitFamilies, withoutFamilies } from "./fontStack";

const BODY = '-apple-system, BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif';

describe("splitFamilies", () => {
  it.each([
    [BODY, ["-apple-system", "BlinkMacSystemFont", '"Segoe UI"', "Roboto", "Helvetica", "Arial", "sans-serif"]],
    // minified, and across lines as in the source
    ['"Bricolage Grotesque Variable",-apple-system,\n    sans-serif', ['"Bricolage Grotesque Variable"', "-apple-system", "sans-serif"]],
    ['"A, B", \'C, D\', E', ['"A, B"', "'C, D'", "E"]],
    ['"A\\", B", C', ['"A\\", B"', "C"]],
    ["A\\,B, C", ["A\\,B", "C"]],
    [" , A ,, ", ["A"]],
    ["", []],
  ])("%j", (stack, entries) => {
    expect(splitFamilies(stack)).toEqual(entries);
  });
});

describe("familyName", () => {
  it.each([
    ['"Segoe UI"', "Segoe UI"],
    ["'Segoe UI'", "Segoe UI"],
    ["Segoe   UI", "Segoe UI"],
    ['"A\\"B"', 'A"B'],
    ["-apple-system", "-apple-system"],
    ['"unclosed', '"unclosed'],
  ])("%s", (entry, name) => {
    expect(familyName(entry)).toBe(name);
  });
});

describe("withoutFamilies", () => {
  it.each([
    [BODY, ["-apple-system", "BlinkMacSystemFont", "Segoe UI", "Roboto"], "Helvetica, Arial, sans-serif"],
    // the engine folds ASCII case only
    [BODY, ["-APPLE-SYSTEM", "segoe ui"], 'BlinkMacSystemFont, Roboto, Helvetica, Arial, sans-serif'],
    [BODY, [], BODY],
    [BODY, ["Comic Sans"], BODY],
    // a name is the whole entry, never a part of one
    ['"Segoe UI Variable", sans-serif', ["Segoe UI"], '"Segoe UI Variable", sans-serif'],
    // nothing left: kept whole
    ["Roboto", ["Roboto"], "Roboto"],
  ])("%s without %j", (stack, absent, kept) => {
    expect(withoutFamilies(stack, absent)).toBe(kept);
  });
});

describe("leaveOutAbsentFonts", () => {
  const fresh = () => {
    const root = document.createElement("div");
    root.style.setProperty("--font-body", BODY);
    root.style.setProperty("--font-display", '"Bricolage Grotesque Variable", -apple-system, sans-serif');
    document.body.append(root);
    return root;
  };

  it("sets both stacks without the absent families", () => {
    const root = fresh();
    leaveOutAbsentFonts(root, ["-apple-system", "Roboto"]);
    expect(root.style.getPropertyValue("--font-body")).toBe('BlinkMacSystemFont, "Segoe UI", Helvetica, Arial, sans-serif');
    expect(root.style.getPropertyValue("--font-display")).toBe('"Bricolage Grotesque Variable", sans-serif');
  });

  it.each([[undefined], [null], ["-apple-system"], [{ 0: "-apple-system" }], [[]], [[1, null]]])(
    "changes nothing for %j",
    (absent) => {
      const root = fresh();
      leaveOutAbsentFonts(root, absent);
      expect(root.style.getPropertyValue("--font-body")).toBe(BODY);
    },
  );
});

describe("leaveOutAbsentFontsOnceStyled", () => {
  it("trims the stacks once a style sheet that was still loading has applied", () => {
    const root = document.documentElement;
    root.removeAttribute("style");
    const link = document.createElement("link");
    link.rel = "stylesheet";
    document.head.append(link);
    leaveOutAbsentFontsOnceStyled(document, ["-apple-system"]);
    expect(root.style.getPropertyValue("--font-body")).toBe("");

    const sheet = document.createElement("style");
    sheet.textContent = `:root { --font-body: ${BODY}; --font-display: "Bricolage Grotesque Variable", -apple-system, sans-serif; }`;
    document.head.append(sheet);
    link.dispatchEvent(new Event("load"));
    expect(root.style.getPropertyValue("--font-body")).toBe('BlinkMacSystemFont, "Segoe UI", Roboto, Helvetica, Arial, sans-serif');
    expect(root.style.getPropertyValue("--font-display")).toBe('"Bricolage Grotesque Variable", sans-serif');
    sheet.remove();
    link.remove();
    root.removeAttribute("style");
  });
});
