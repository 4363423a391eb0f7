import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useStore } from "../store/store";
import { GoalRing } from "./GoalRing";

let saved: Array<Record<string, unknown>>;
beforeEach(() => {
  saved = [];
  useStore.setState({ setSettings: vi.fn((patch) => saved.push(patch)) });
});
afterEach(cleanup);

function openEditor(goal = 30) {
  render(<GoalRing seconds={3600} goalHours={goal} />);
  fireEvent.click(screen.getByRole("button"));
  return screen.getByRole("spinbutton") as HTMLInputElement;
}

describe("GoalRing editor", () => {
  it.each([
    ["200", []],
    ["-1", []],
    ["7.6", [{ weeklyGoalHours: 8 }]],
    ["", [{ weeklyGoalHours: 0 }]], // a cleared field turns the goal off
  ])("Enter with %j saves %j and closes", (text, want) => {
    const input = openEditor();
    fireEvent.change(input, { target: { value: text } });
    fireEvent.keyDown(input, { key: "Enter" });
    expect(saved).toEqual(want);
    expect(screen.queryByRole("spinbutton")).toBeNull();
  });

  it("leaving the field saves once", () => {
    const input = openEditor();
    fireEvent.change(input, { target: { value: "12" } });
    fireEvent.blur(input);
    expect(saved).toEqual([{ weeklyGoalHours: 12 }]);
    expect(screen.getByRole("button").textContent).toBe("Goal: 30h");
  });

  it("Escape closes without saving, also when a blur follows", () => {
    const input = openEditor();
    fireEvent.change(input, { target: { value: "12" } });
    fireEvent.keyDown(input, { key: "Escape" });
    fireEvent.blur(input);
    expect(saved).toEqual([]);
    expect(screen.queryByRole("spinbutton")).toBeNull();
  });

  it("Enter followed by the blur of the removed field saves only once", () => {
    const input = openEditor();
    fireEvent.change(input, { target: { value: "20" } });
    act(() => {
      fireEvent.keyDown(input, { key: "Enter" });
      fireEvent.blur(input);
    });
    expect(saved).toEqual([{ weeklyGoalHours: 20 }]);
  });

  it("keeps the typed text when reopened", () => {
    const input = openEditor();
    fireEvent.change(input, { target: { value: "500" } });
    fireEvent.keyDown(input, { key: "Enter" });
    fireEvent.click(screen.getByRole("button"));
    expect((screen.getByRole("spinbutton") as HTMLInputElement).value).toBe("500");
  });

  it("without a goal offers one, opening at 30, and draws no progress", () => {
    const { container } = render(<GoalRing seconds={99999} goalHours={0} />);
    expect(container.querySelector(".ring-goal")).toBeNull();
    const progress = container.querySelector(".ring-progress")!;
    expect(Number(progress.getAttribute("stroke-dashoffset"))).toBeCloseTo(Number(progress.getAttribute("stroke-dasharray")));
    fireEvent.click(screen.getByRole("button", { name: "Set a weekly goal" }));
    expect((screen.getByRole("spinbutton") as HTMLInputElement).value).toBe("30");
  });

  it("over the goal is a full ring with the whole time in the centre", () => {
    const { container } = render(<GoalRing seconds={40 * 3600 + 60} goalHours={30} />);
    expect(Number(container.querySelector(".ring-progress")!.getAttribute("stroke-dashoffset"))).toBeCloseTo(0);
    expect(container.querySelector(".ring-value")!.textContent).toBe("40h 1m");
    expect(container.querySelector(".ring-goal")!.textContent).toBe("of 30h");
  });
});
