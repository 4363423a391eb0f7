import { afterEach, describe, expect, it, vi } from "vitest";
import {
  DEFAULT_SETTINGS,
  loadSettings,
  readSettings,
  saveSettings,
  SETTINGS_KEY,
  settingNumber,
  type UiSettings,
} from "./settings";
import { MAX_TIMER_DELAY_MS, timerDelay } from "./timerDelay";

const read = (o: unknown) => readSettings(JSON.stringify(o));

describe("reading one key", () => {
  // key, stored value, value read
  const cases: [keyof UiSettings, unknown, unknown][] = [
    ["idleThresholdMin", "7", 7],
    ["idleThresholdMin", 2.9, 2],
    ["idleThresholdMin", 0, 5],
    ["idleThresholdMin", true, 1],
    ["idleThresholdMin", " 12 ", 12],
    ["idleThresholdMin", "0x10", 5],
    ["idleThresholdMin", "1e2", 100],
    ["idleThresholdMin", "Infinity", 5],
    ["idleThresholdMin", [7], 5],
    ["idleThresholdMin", {}, 5],
    ["idleThresholdMin", "", 5],
    ["nudgeAfterHours", -3, 8],
    ["focusMinutes", 500, 500],
    ["focusMinutes", 10_000_000, 10_000_000],
    ["breakMinutes", null, 10],
    ["weeklyGoalHours", 0, 0],
    ["weeklyGoalHours", 167.6, 168],
    ["weeklyGoalHours", 168.6, 30],
    ["weeklyGoalHours", null, 0],
    ["weeklyGoalHours", false, 0],
    ["weeklyGoalHours", "", 0],
    ["weeklyGoalHours", [], 30],
    ["weeklyGoalHours", 12.5, 13],
    ["weeklyGoalHours", -0.1, 0],
    ["weeklyGoalHours", -0.6, 30],
    ["dailyReviewHour", 23.4, 23],
    ["dailyReviewHour", 23.6, 17],
    ["dailyReviewHour", "9", 9],
    ["dailyReviewHour", 23.5, 17],
    ["dailyReviewHour", -0.4, 0],
    ["weeklyGoalHours", 168.4, 168],
    ["nudgeEnabled", "false", true],
    ["nudgeEnabled", false, false],
    ["focusEnabled", 1, false],
    ["focusEnabled", true, true],
    ["currency", "€", "€"],
    ["currency", 5, "$"],
    ["businessName", null, ""],
    ["logo", "data:image/png;base64,AAAA", "data:image/png;base64,AAAA"],
  ];
  it.each(cases)("%s stored as %j reads as %j", (key, stored, expected) => {
    const s = read({ [key]: stored });
    expect(s[key]).toEqual(expected);
    expect({ ...s, [key]: DEFAULT_SETTINGS[key] }).toEqual(DEFAULT_SETTINGS);
  });
});

describe("the number rule", () => {
  it.each([
    [3, 3],
    ["2.5", 2.5],
    ["-4", -4],
    [true, 1],
    [false, 0],
    [null, 0],
    ["", 0],
    ["0b11", NaN],
    ["0o7", NaN],
    ["  ", NaN],
    ["abc", NaN],
    [[], NaN],
    [undefined, NaN],
  ])("%j gives %d", (v, n) => {
    expect(settingNumber(v)).toBe(n);
  });
});

describe("reading the stored text", () => {
  it.each([null, "", "not json", "null", "5", "[1]", '"text"', "true"])(
    "%j gives every default",
    (text) => {
      expect(readSettings(text)).toEqual(DEFAULT_SETTINGS);
    },
  );

  it("drops keys that are not settings", () => {
    const s = read({ idleEnabled: false, theme: "dark" });
    expect(s).toEqual({ ...DEFAULT_SETTINGS, idleEnabled: false });
    expect("theme" in s).toBe(false);
  });
});

describe("local storage", () => {
  afterEach(() => vi.restoreAllMocks());

  function fakeStorage(getItem: () => string | null, setItem = vi.fn()) {
    vi.stubGlobal("localStorage", { getItem, setItem });
    return setItem;
  }

  it("reads the key and writes the whole record", () => {
    const setItem = fakeStorage(() => JSON.stringify({ currency: "£" }));
    const s = loadSettings();
    expect(s.currency).toBe("£");
    saveSettings({ ...s, weeklyGoalHours: 10 });
    expect(setItem).toHaveBeenCalledWith(SETTINGS_KEY, JSON.stringify({ ...s, weeklyGoalHours: 10 }));
    vi.unstubAllGlobals();
  });

  it("falls back to the defaults when storage cannot be read, and ignores a failed write", () => {
    fakeStorage(
      () => {
        throw new Error("denied");
      },
      vi.fn(() => {
        throw new Error("quota");
      }),
    );
    expect(loadSettings()).toEqual(DEFAULT_SETTINGS);
    expect(() => saveSettings({ ...DEFAULT_SETTINGS })).not.toThrow();
    vi.unstubAllGlobals();
  });
});

describe("timer delays from settings", () => {
  it.each([
    [50 * 60_000, 50 * 60_000],
    [10_000_000 * 60_000, MAX_TIMER_DELAY_MS],
    [-5, 0],
    [NaN, 0],
    [Infinity, MAX_TIMER_DELAY_MS],
  ])("%d ms is scheduled as %d ms", (ms, expected) => {
    expect(timerDelay(ms)).toBe(expected);
  });
});
