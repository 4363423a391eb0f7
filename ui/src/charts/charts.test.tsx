import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { DaysChart } from "./DaysChart";
import { ProjectDonut } from "./ProjectDonut";
import { RhythmDial } from "./RhythmDial";
import { YearHeatmap } from "./YearHeatmap";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe("DaysChart", () => {
  it("stacks the segments with titles and labels only every fifth of 15 days and today", () => {
    vi.useFakeTimers({ now: new Date(2026, 4, 15, 12) });
    const days = Array.from({ length: 15 }, (_, i) => `2026-05-${String(i + 1).padStart(2, "0")}`);
    const perDay = { "2026-05-03": [{ color: "#ff0000", name: "<b>A</b>", seconds: 3600 }, { color: "#00ff00", name: "B", seconds: 5 }] };
    const { container } = render(<DaysChart days={days} perDay={perDay} maxDay={3605} />);
    const cols = [...container.querySelectorAll(".stack-col")];
    expect(cols).toHaveLength(15);
    expect(cols[14].className).toBe("stack-col today");
    expect(cols.map((c) => c.querySelector(".stack-col-label")!.textContent).filter(Boolean)).toEqual(["5/1", "5/6", "5/11", "5/15"]);
    const segs = cols[2].querySelectorAll<HTMLElement>(".stack-seg");
    expect(segs[0].title).toBe("<b>A</b> · 1h 0m");
    expect(segs[1].style.height).toBe("2%");
    expect(cols[2].querySelector(".stack-col-value")!.textContent).toBe("1h 0m");
    expect(cols[3].querySelector(".stack-col-value")!.textContent).toBe("");
    expect(container.querySelector("b")).toBeNull();
  });
});

describe("RhythmDial", () => {
  it("names the golden window, or says there is no data", () => {
    const bins = Array(24).fill(0);
    bins[14] = 100;
    const { container, rerender } = render(<RhythmDial bins={bins} />);
    expect(container.querySelector(".dial-center-label")!.textContent).toBe("12p–3p");
    expect(container.querySelectorAll("line")).toHaveLength(24);
    rerender(<RhythmDial bins={Array(24).fill(0)} />);
    expect(container.querySelector(".dial-center-label")).toBeNull();
    expect(container.querySelector(".dial-center-sub")!.textContent).toBe("no data yet");
  });
});

describe("ProjectDonut", () => {
  it("draws six slices and Other with the decimal hours in the centre", () => {
    const rows = Array.from({ length: 8 }, (_, i) => ({ name: `P${i}`, color: "#123456", seconds: 1800 }));
    const { container } = render(<ProjectDonut rows={rows} totalSeconds={14400} />);
    const titles = [...container.querySelectorAll(".donut-slice title")].map((t) => t.textContent);
    expect(titles).toHaveLength(7);
    expect(titles[6]).toBe("Other · 1h 0m");
    expect(container.querySelector(".donut-value")!.textContent).toBe("4");
  });
});

describe("YearHeatmap", () => {
  it("draws 53 weeks, empty future cells and titled past ones", () => {
    vi.useFakeTimers({ now: new Date(2026, 4, 13, 12) }); // a Wednesday
    const { container } = render(<YearHeatmap totals={[{ day: "2026-05-12", seconds: 7200 }, { day: "2026-05-11", seconds: 1800 }]} />);
    const weeks = container.querySelectorAll(".heatmap-week");
    expect(weeks).toHaveLength(53);
    const last = [...weeks[52].children] as HTMLElement[];
    expect(last.map((c) => c.className)).toEqual([
      "heat-cell heat-1", "heat-cell heat-4", "heat-cell heat-0",
      "heat-cell empty", "heat-cell empty", "heat-cell empty", "heat-cell empty",
    ]);
    expect(last[1].title).toBe("Yesterday · 2h 0m");
    expect(last[2].title).toBe("Today · nothing tracked");
    expect(container.querySelectorAll(".heatmap-legend .heat-cell")).toHaveLength(5);
  });
});
