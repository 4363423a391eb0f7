// A start adds a row to the timer view's list, and the engine repaints the
// moved list and the scrollbar's strip as one box, with the tiles and cards
// above the list inside it: blurring their shadows again took more than
// half of a start's frame. Those boxes draw sharp shadows; the timer bar
// keeps its blurred one in bands (edge-shadow), which cost less than a
// sharp copy of so long a blur.
import { describe, expect, it } from "vitest";
import { blurred, readSheet, resolve, ruleValue } from "../../test/shadows";

const timer = readSheet("./timer.css", import.meta.url);
const recap = readSheet("../../recap/recap.css", import.meta.url);
const review = readSheet("../../review/review.css", import.meta.url);

describe("the shadows a start repaints with the list", () => {
  it.each([
    ["the day tiles", timer, ".today-tile", "box-shadow"],
    ["the day boxes", timer, ".timer-view .day-entries", "--edge-shadow"],
    ["the weekly recap", recap, ".recap-card", "box-shadow"],
    ["the daily review", review, ".review-card", "box-shadow"],
  ])("%s draw their shadow without a blur", (_, sheet, selector, property) => {
    const value = ruleValue(sheet, selector, property);
    expect(value).toBeDefined();
    expect(blurred(resolve(value!))).toBe(false);
  });
});
