import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { useNow } from "./useClock";

function Clock({ active, id }: { active: boolean; id: string }) {
  return <span data-testid={id}>{useNow(active)}</span>;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2024, 4, 15, 10, 0, 0));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

it("drives every active clock from one timer, so a second is drawn in one frame", () => {
  const setInterval = vi.spyOn(globalThis, "setInterval");
  const clearInterval = vi.spyOn(globalThis, "clearInterval");
  const { getByTestId, rerender, unmount } = render(
    <>
      <Clock active id="a" />
      <Clock active id="b" />
      <Clock active={false} id="c" />
    </>,
  );
  expect(setInterval).toHaveBeenCalledTimes(1);
  const start = Number(getByTestId("c").textContent);
  act(() => vi.advanceTimersByTime(3000));
  expect(Number(getByTestId("a").textContent)).toBe(start + 3000);
  expect(getByTestId("b").textContent).toBe(getByTestId("a").textContent);
  expect(Number(getByTestId("c").textContent)).toBe(start);

  // One clock stopping leaves the other ticking; the last one ends the timer.
  rerender(
    <>
      <Clock active={false} id="a" />
      <Clock active id="b" />
      <Clock active={false} id="c" />
    </>,
  );
  act(() => vi.advanceTimersByTime(1000));
  expect(Number(getByTestId("a").textContent)).toBe(start + 3000);
  expect(Number(getByTestId("b").textContent)).toBe(start + 4000);
  expect(clearInterval).not.toHaveBeenCalled();
  unmount();
  expect(clearInterval).toHaveBeenCalledTimes(1);
});

it("pauses while the page is hidden and shows the current time when it shows again", () => {
  let state: DocumentVisibilityState = "visible";
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => state });
  const setVisibility = (next: DocumentVisibilityState) => {
    state = next;
    act(() => {
      document.dispatchEvent(new Event("visibilitychange"));
    });
  };
  try {
    const { getByTestId } = render(<Clock active id="a" />);
    const start = Number(getByTestId("a").textContent);
    setVisibility("hidden");
    const timers = vi.getTimerCount();
    act(() => vi.advanceTimersByTime(5000));
    expect(Number(getByTestId("a").textContent)).toBe(start);
    expect(timers).toBe(0); // no timer left running
    setVisibility("visible");
    expect(Number(getByTestId("a").textContent)).toBe(start + 5000);
    act(() => vi.advanceTimersByTime(1000));
    expect(Number(getByTestId("a").textContent)).toBe(start + 6000);
  } finally {
    delete (document as unknown as Record<string, unknown>).visibilityState;
  }
});

it("redraws a clock that names what it shows only when that changes, and any redraw reads the latest tick", () => {
  let draws = 0;
  const minute = (now: number) => Math.floor(now / 60_000);
  function Minutes({ label }: { label: string }) {
    draws++;
    const now = useNow(true, minute);
    return <span data-testid="m">{`${label} ${minute(now)} ${now}`}</span>;
  }
  // 10:00:00 local; the clock's ticks fall on whole seconds after it.
  const start = Date.now();
  const { getByTestId, rerender } = render(<Minutes label="a" />);
  const first = draws;
  act(() => vi.advanceTimersByTime(59_000));
  expect(draws).toBe(first); // 59 ticks inside one minute: nothing drawn
  expect(getByTestId("m").textContent).toBe(`a ${minute(start)} ${start}`);
  act(() => vi.advanceTimersByTime(1000));
  expect(draws).toBe(first + 1);
  expect(getByTestId("m").textContent).toBe(`a ${minute(start) + 1} ${start + 60_000}`);
  act(() => vi.advanceTimersByTime(30_000));
  // A redraw for another reason shows the time of the latest tick.
  rerender(<Minutes label="b" />);
  expect(getByTestId("m").textContent).toBe(`b ${minute(start) + 1} ${start + 90_000}`);
});
