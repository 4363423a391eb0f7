import { describe, expect, it } from "vitest";
import {
  bannerReducer,
  bannerTitle,
  INITIAL_BANNER,
  megabytes,
  meterPercent,
  offerShown,
  restartFailureText,
  type BannerAction,
  type BannerState,
} from "./bannerState";

const run = (...actions: BannerAction[]): BannerState => actions.reduce(bannerReducer, INITIAL_BANNER);
const offer: BannerAction = { type: "offer", version: "0.27.0", notes: "  Faster.\n" };

describe("progress figures", () => {
  it.each([
    [0, "0.0"],
    [1_572_864, "1.5"],
    [10_485_760, "10.0"],
    [1_048_575, "1.0"],
    [52_428, "0.0"],
    [52_429, "0.1"],
  ])("%d bytes read %s MB", (b, mb) => expect(megabytes(b)).toBe(mb));

  it.each([
    [1_572_864, 10_485_760, 15],
    [0, 10, 0],
    [5, 0, 0],
    [10, 10, 100],
    [1, 3, 33],
  ])("%d of %d is %d %%", (d, t, p) => expect(meterPercent(d, t)).toBe(p));
});

describe("banner steps", () => {
  it("shows the offer with trimmed notes in phase idle", () => {
    const s = run(offer);
    expect(s.shown).toEqual({ version: "0.27.0", notes: "Faster." });
    expect(bannerTitle(s)).toBe("Brindlecove 0.27.0 is available");
    expect(run({ type: "offer", version: "1", notes: null }).shown?.notes).toBe("");
  });

  it("counts progress and reads 1.5 / 10.0 MB", () => {
    const s = run(
      offer,
      { type: "download" },
      { type: "progress", report: { event: "Started", total: 10_485_760 } },
      { type: "progress", report: { event: "Progress", chunk: 1_000_000 } },
      { type: "progress", report: { event: "Progress", chunk: 572_864 } },
    );
    expect(s.downloaded).toBe(1_572_864);
    expect(bannerTitle(s)).toBe("Downloading 0.27.0\u2026 1.5 / 10.0 MB");
  });

  it("without a size shows no figures", () => {
    const s = run(
      offer,
      { type: "download" },
      { type: "progress", report: { event: "Started", total: null } },
      { type: "progress", report: { event: "Progress", chunk: 500 } },
    );
    expect(bannerTitle(s)).toBe("Downloading 0.27.0\u2026 ");
    expect(meterPercent(s.downloaded, s.total)).toBe(0);
  });

  it("the finished download is not yet an installed update", () => {
    const s = run(
      offer,
      { type: "download" },
      { type: "progress", report: { event: "Started", total: 10 } },
      { type: "progress", report: { event: "Progress", chunk: 10 } },
      { type: "progress", report: { event: "Finished" } },
    );
    expect(s.phase).toBe("downloading");
    expect(bannerTitle(bannerReducer(s, { type: "installed" }))).toBe(
      "Update installed. Restart to finish.",
    );
  });

  it("a failure, then Retry, starts again from zero", () => {
    const failed = run(
      offer,
      { type: "download" },
      { type: "progress", report: { event: "Started", total: 10 } },
      { type: "progress", report: { event: "Progress", chunk: 4 } },
      { type: "failed", error: "bad signature" },
    );
    expect(bannerTitle(failed)).toBe("Update failed: bad signature");
    const again = bannerReducer(failed, { type: "download" });
    expect(again).toMatchObject({ phase: "downloading", downloaded: 0, total: 0, error: null });
  });

  it.each([
    ["exec failed", "Restart failed: exec failed"],
    ["Restart failed: the application's executable cannot be found", "Restart failed: the application's executable cannot be found"],
  ])("the restart failure %j is written with the prefix once", (error, text) => {
    expect(restartFailureText(error)).toBe(text);
  });

  it("a restart failure reads Update failed: Restart failed: …", () => {
    const s = run(offer, { type: "download" }, { type: "installed" }, { type: "failed", error: "Restart failed: no" });
    expect(bannerTitle(s)).toBe("Update failed: Restart failed: no");
  });

  it("progress outside a download changes nothing", () => {
    const s = run(offer);
    expect(bannerReducer(s, { type: "progress", report: { event: "Progress", chunk: 3 } })).toBe(s);
  });

  it("a new offer keeps the phase and progress", () => {
    const s = run(offer, { type: "download" }, { type: "progress", report: { event: "Started", total: 9 } });
    const t = bannerReducer(s, { type: "offer", version: "0.27.1", notes: null });
    expect(t).toMatchObject({ phase: "downloading", total: 9, shown: { version: "0.27.1" } });
  });

  it("dismiss hides, returns to idle and clears the error", () => {
    const s = run(offer, { type: "failed", error: "x" }, { type: "dismiss" });
    expect(s).toMatchObject({ shown: null, phase: "idle", error: null });
  });
});

describe("dismissed version", () => {
  it.each([
    ["0.27.0", true, "0.27.0", false],
    ["0.27.0", false, "0.27.0", true],
    ["0.27.1", true, "0.27.0", true],
    ["0.27.0", true, null, true],
  ])("offer %s, automatic %s, dismissed %s: shown %s", (v, auto, dismissed, shown) =>
    expect(offerShown(v, auto, dismissed)).toBe(shown),
  );
});
