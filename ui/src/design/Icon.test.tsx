import { cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { Icon, ICON_NAMES } from "./Icon";

afterEach(cleanup);

const svgOf = (el: JSX.Element) => render(el).container.querySelector("svg")!;

describe("Icon", () => {
  it("has the 26 icons", () => {
    expect(ICON_NAMES).toHaveLength(26);
  });

  it.each(ICON_NAMES)("%s draws shapes in a 24 × 24 line box", (name) => {
    const svg = svgOf(<Icon name={name} />);
    expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    expect([svg.getAttribute("width"), svg.getAttribute("height")]).toEqual(["18", "18"]);
    expect(svg.getAttribute("fill")).toBe("none");
    expect(svg.getAttribute("stroke")).toBe("currentColor");
    expect(svg.getAttribute("stroke-width")).toBe("1.75");
    expect(svg.getAttribute("stroke-linecap")).toBe("round");
    expect(svg.getAttribute("stroke-linejoin")).toBe("round");
    expect(svg.getAttribute("aria-hidden")).toBe("true");
    expect(svg.children.length).toBeGreaterThan(0);
  });

  it("takes size, stroke width, class and style", () => {
    const svg = svgOf(<Icon name="timer" size={19} strokeWidth={2} className="x" style={{ opacity: 0.5 }} />);
    expect([svg.getAttribute("width"), svg.getAttribute("stroke-width")]).toEqual(["19", "2"]);
    expect(svg.getAttribute("class")).toBe("x");
    expect(svg.style.opacity).toBe("0.5");
  });

  it("draws an empty box for an unknown name", () => {
    for (const name of ["nope", "toString", "constructor"]) {
      const svg = svgOf(<Icon name={name} />);
      expect(svg.children).toHaveLength(0);
      expect(svg.getAttribute("viewBox")).toBe("0 0 24 24");
    }
  });

  it("fills the shapes the table fills", () => {
    expect(svgOf(<Icon name="play" />).querySelector("path")!.getAttribute("fill")).toBe("currentColor");
    expect(svgOf(<Icon name="stop" />).querySelector("rect")!.getAttribute("stroke")).toBe("none");
    const dots = svgOf(<Icon name="settings" />).querySelectorAll("circle");
    expect([...dots].map((c) => c.getAttribute("fill"))).toEqual(Array(3).fill("var(--panel)"));
    const target = svgOf(<Icon name="target" />).querySelectorAll("circle");
    expect(target[2].getAttribute("fill")).toBe("currentColor");
    expect(target[0].getAttribute("fill")).toBeNull();
  });
});
