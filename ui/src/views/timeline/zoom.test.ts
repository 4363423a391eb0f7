// @vitest-environment jsdom
import { describe, expect, test } from "vitest";
import { PX_PER_HOUR, centreMinute, readZoom, scrollForMinute, stepZoom, zoomFactor, zoomKeyStep } from "./zoom";

describe("readZoom", () => {
  test.each([
    [null, 0],
    ["0", 0],
    ["2", 2],
    ["3", 3],
    ["7", 0],
    ["-1", 0],
    ["1.5", 0],
    ["abc", 0],
    ["", 0],
  ])("%j reads as %i", (text, want) => {
    expect(readZoom(text)).toBe(want);
  });

  test("level 2 is factor 4 at 224 px per hour", () => {
    expect([PX_PER_HOUR[2], zoomFactor(2)]).toEqual([224, "4×"]);
  });
});

describe("zoom steps keep the centre minute", () => {
  test.each([
    [0, -1, 0],
    [3, 1, 3],
    [1, 1, 2],
  ])("index %i stepped by %i gives %i", (i, step, want) => expect(stepZoom(i, step)).toBe(want));

  test("the minute in the middle stays in the middle at the new scale", () => {
    const h = 400;
    const m = centreMinute(300, h, 56); // (300 + 200) / 56 h
    const top = scrollForMinute(m, 112, h);
    expect(centreMinute(top, h, 112)).toBeCloseTo(m, 9);
  });

  test("near the top the offset stops at 0", () => {
    expect(scrollForMinute(30, 56, 400)).toBe(0);
  });
});

describe("zoom keys", () => {
  const press = (key: string, over: Partial<Parameters<typeof zoomKeyStep>[0]> = {}) => ({
    key,
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    target: document.body as EventTarget,
    ...over,
  });
  const input = document.createElement("input");
  const editable = document.createElement("div");
  editable.contentEditable = "true";
  Object.defineProperty(editable, "isContentEditable", { value: true });

  test.each([
    ["+", {}, false, 1],
    ["=", {}, false, 1],
    ["-", {}, false, -1],
    ["x", {}, false, 0],
    ["+", { ctrlKey: true }, false, 0],
    ["-", { metaKey: true }, false, 0],
    ["=", { altKey: true }, false, 0],
    ["+", {}, true, 0],
    ["+", { target: input }, false, 0],
    ["+", { target: document.createElement("textarea") }, false, 0],
    ["+", { target: document.createElement("select") }, false, 0],
    ["+", { target: editable }, false, 0],
  ])("%s %o modal=%s → %i", (key, over, modal, want) => {
    expect(zoomKeyStep(press(key, over), modal)).toBe(want);
  });
});
