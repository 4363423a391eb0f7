import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { useNow } from "./useNow";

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
