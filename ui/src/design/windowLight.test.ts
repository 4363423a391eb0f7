// The window's light is a radial gradient drawn over a band at the top
// rather than over the whole window; the band has to reach as far down as
// the gradient still changes, or its lower edge shows as a seam.
import { describe, expect, it } from "vitest";
import { readSheet, ruleValue } from "../test/shadows";

const base = readSheet("./base.css", import.meta.url);
const light =
  /^radial-gradient\((\d+)px (\d+)px at [\d.]+% (-?[\d.]+)vh, #[0-9a-f]+, (var\(--[\w-]+\)) ([\d.]+)%\) top \/ 100% (\d+)px no-repeat,\s*(var\(--[\w-]+\))$/;

describe("the window's light", () => {
  it("fades out inside its band, into the colour under the band", () => {
    const value = ruleValue(base, ".app", "background");
    const m = value?.match(light);
    expect(m, value).not.toBeNull();
    const [, , radiusY, centreY, last, stop, band, under] = m!;
    expect(Number(centreY)).toBeLessThanOrEqual(0);
    expect(Number(band)).toBeGreaterThanOrEqual((Number(radiusY) * Number(stop)) / 100);
    expect(under).toBe(last);
  });
});
