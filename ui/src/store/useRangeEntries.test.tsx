// @vitest-environment jsdom
import { act, cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setBridge } from "../bridge";
import { deferred, installFakeBridge, type Deferred, type FakeBridge } from "../test/fakeBridge";
import { entry } from "../test/records";
import { resetStore } from "../test/storeReset";
import { entryWindow, LEAD_MS } from "./entryWindow";
import { useStore } from "./store";
import { useRangeEntries } from "./useRangeEntries";

const NOW = new Date(2024, 4, 15, 10, 30);
const day = (back: number) => new Date(2024, 4, 15 - back).getTime();
const STORED = [entry("near", new Date(day(1)).toISOString(), new Date(day(1) + 3600_000).toISOString())];
const OLD = [entry("old", new Date(day(120)).toISOString(), new Date(day(120) + 3600_000).toISOString())];

let fake: FakeBridge;
let answers: Deferred<unknown>[];
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"], now: NOW });
  resetStore();
  answers = [];
  fake = installFakeBridge({
    list_entries: () => {
      const d = deferred();
      answers.push(d);
      return d.promise;
    },
  });
  useStore.setState({ entries: STORED, entryRange: entryWindow() });
});
afterEach(() => {
  cleanup();
  setBridge(null);
  vi.useRealTimers();
});

const asked = () => fake.calls.filter(([c]) => c === "list_entries").map(([, a]) => a);

describe("useRangeEntries", () => {
  it("a range inside the store's window reads the store and asks nothing", () => {
    const { result } = renderHook(() => useRangeEntries(day(30), day(0)));
    expect(result.current).toBe(STORED);
    expect(asked()).toEqual([]);
  });

  it("a range before the window reads exactly that range, with the lead for long entries", async () => {
    const { result } = renderHook(() => useRangeEntries(day(120), day(119)));
    expect(result.current).toBeNull();
    expect(asked()).toEqual([{ from: new Date(day(120) - LEAD_MS).toISOString(), to: new Date(day(119)).toISOString() }]);
    await act(async () => answers[0].resolve(OLD));
    expect(result.current).toEqual(OLD);
  });

  it("drops a late answer for a range no longer shown", async () => {
    const { result, rerender } = renderHook(({ from }) => useRangeEntries(from, from + 86_400_000), {
      initialProps: { from: day(120) },
    });
    rerender({ from: day(121) });
    await act(async () => answers[1].resolve([]));
    expect(result.current).toEqual([]);
    await act(async () => answers[0].resolve(OLD));
    expect(result.current).toEqual([]);
  });

  it("reads the range again after the store's entries were reloaded", async () => {
    const { result } = renderHook(() => useRangeEntries(day(120), day(119)));
    await act(async () => answers[0].resolve([]));
    act(() => useStore.setState({ entries: [...STORED] }));
    expect(asked()).toHaveLength(2);
    await act(async () => answers[1].resolve(OLD));
    expect(result.current).toEqual(OLD);
  });
});
