// @vitest-environment jsdom
import { afterEach, describe, expect, it } from "vitest";
import { setBridge } from "../bridge";
import { installFakeBridge } from "../test/fakeBridge";
import { installDragRegions } from "./dragRegions";

afterEach(() => {
  document.body.innerHTML = "";
  setBridge(null);
});

describe("drag regions", () => {
  it.each([
    ["the title of a view head", "h1", 0, 1, true],
    ["a marked region", ".marked", 0, 1, true],
    ["a button in the head", "button", 0, 1, false],
    ["the icon inside that button", "button svg", 0, 1, false],
    ["a field in the head", "input", 0, 1, false],
    ["the head with the right button", "h1", 2, 1, false],
    ["the head's second click of a double click", "h1", 0, 2, false],
    ["content outside any region", ".content", 0, 1, false],
  ])("pressing %s drags: %s", (_n, selector, button, detail, drags) => {
    const fake = installFakeBridge();
    fake.services["window.start_dragging"] = () => null;
    document.body.innerHTML =
      '<div class="view-head"><h1>Timer</h1><button><svg></svg></button><input></div>' +
      '<div data-drag-region class="marked"></div><p class="content">x</p>';
    const stop = installDragRegions();
    const target = document.querySelector(selector)!;
    target.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button, detail }));
    stop();
    target.dispatchEvent(new MouseEvent("mousedown", { bubbles: true, button, detail }));
    expect(fake.names()).toEqual(drags ? ["window.start_dragging"] : []);
  });
});
