import { describe, expect, it } from "vitest";
import { IDLE_WATCH_START, idleStep, nudgeBody, type IdlePrompt } from "./idleWatch";

const T0 = Date.parse("2024-05-06T14:00:00.000Z");
const on = { idleEnabled: true, idleThresholdMin: 5 };

// Polls every 4 s from T0 while the user is away from `awayFrom` for
// `awaySeconds` (input before and after); gives the last prompt raised.
function simulate(awayFrom: number, awaySeconds: number, settings = on, startMs = T0) {
  let state = IDLE_WATCH_START;
  let prompt: IdlePrompt | null = null;
  const back = awayFrom + awaySeconds * 1000;
  for (let now = T0 + 4000; now <= back + 20_000; now += 4000) {
    const lastInput = now < awayFrom ? now - 700 : now < back ? awayFrom : Math.max(back, now - 900);
    const step = idleStep(state, (now - lastInput) / 1000, now, settings, startMs);
    state = step.state;
    prompt = step.prompt ?? prompt;
  }
  return prompt;
}

describe("idle prompt", () => {
  const awayFrom = T0 + 60_000;

  it("4m50s away is under a 5 minute threshold", () => {
    expect(simulate(awayFrom, 290)).toBeNull();
  });

  it("5m10s away prompts about 5m since the last input before the break", () => {
    const p = simulate(awayFrom, 310)!;
    expect(p.sinceIso).toBe(new Date(awayFrom).toISOString());
    expect(p.seconds).toBeGreaterThanOrEqual(310);
    expect(p.seconds).toBeLessThan(315);
  });

  it("raises nothing when the prompt is off", () => {
    expect(simulate(awayFrom, 3600, { idleEnabled: false, idleThresholdMin: 5 })).toBeNull();
  });

  it.each([
    [0, 61, true], // values below 1 count as 1
    [1, 55, false],
    [1, 61, true],
    [2.5, 145, false],
    [2.5, 155, true],
    [1e300, 86_400, false],
  ])("threshold %d min, away %d s: prompt %s", (threshold, away, prompted) => {
    const p = simulate(awayFrom, away, { idleEnabled: true, idleThresholdMin: threshold });
    expect(p !== null).toBe(prompted);
  });

  it("the first poll of a watch never prompts", () => {
    const { prompt, state } = idleStep(IDLE_WATCH_START, 0.2, T0, on, T0 - 3_600_000);
    expect(prompt).toBeNull();
    expect(state).toEqual({ lastReading: 0.2, lastPoll: T0 });
  });

  it("the away length counts the seconds up to the poll that saw the return", () => {
    const { prompt } = idleStep({ lastReading: 400, lastPoll: T0 }, 0.5, T0 + 4000, on, T0 - 3_600_000);
    expect(prompt).toEqual({ sinceIso: new Date(T0 + 4000 - 404_000).toISOString(), seconds: 404 });
  });

  it("never reaches back before the running entry's start", () => {
    // A timer that arrived by sync 2 minutes ago, while this computer sat idle for an hour.
    const start = T0 - 120_000;
    const { prompt } = idleStep({ lastReading: 3600, lastPoll: T0 - 4000 }, 0.3, T0, { ...on, idleThresholdMin: 1 }, start);
    expect(prompt).toEqual({ sinceIso: new Date(start).toISOString(), seconds: 120 });
    // Clamped below the threshold: nothing worth offering.
    expect(idleStep({ lastReading: 3600, lastPoll: T0 - 4000 }, 0.3, T0, on, start).prompt).toBeNull();
  });

  it("a small drop of the reading is not a return", () => {
    expect(idleStep({ lastReading: 400, lastPoll: T0 }, 399.5, T0 + 4000, on, 0).prompt).toBeNull();
  });
});

describe("long-timer nudge", () => {
  const entry = { id: "e1", start: new Date(T0).toISOString() };
  const nudge = { nudgeEnabled: true, nudgeAfterHours: 8 };
  const hours = (h: number) => T0 + h * 3_600_000;

  it.each([
    [7.99, nudge, null, null],
    [8, nudge, null, "Brindlecove has been tracking for 8h 0m. Still working?"],
    [9.5, nudge, null, "Brindlecove has been tracking for 9h 30m. Still working?"],
    [9.5, nudge, "e1", null],
    [9.5, nudge, "e0", "Brindlecove has been tracking for 9h 30m. Still working?"],
    [9.5, { nudgeEnabled: false, nudgeAfterHours: 8 }, null, null],
    [1e6, { nudgeEnabled: true, nudgeAfterHours: 1e300 }, null, null],
  ])("after %d h (%j, last nudged %s): %s", (h, settings, nudged, body) => {
    expect(nudgeBody(entry, hours(h), settings, nudged)).toBe(body);
  });
});
