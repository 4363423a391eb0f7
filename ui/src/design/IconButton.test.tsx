import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { createRef } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { IconButton } from "./IconButton";

afterEach(cleanup);

describe("IconButton", () => {
  it.each([
    ["plain", <IconButton icon="edit" label="Edit" />, "icon-btn", "16"],
    ["danger", <IconButton icon="trash" label="Delete" danger />, "icon-btn danger", "16"],
    ["with its own class and size", <IconButton icon="close" label="Not now" size={15} className="review-close" />, "icon-btn review-close", "15"],
  ])("%s: one text names it and shows as its tooltip", (_name, el, classes, size) => {
    render(el);
    const b = screen.getByRole("button");
    expect(b.className).toBe(classes);
    expect(b.title).toBe(b.getAttribute("aria-label"));
    expect(b.querySelector("svg")!.getAttribute("width")).toBe(size);
    expect(b.querySelector("svg")!.getAttribute("aria-hidden")).toBe("true");
  });

  it("does not submit the form it stands in, and takes a ref for the focus", () => {
    const submit = vi.fn((e: { preventDefault(): void }) => e.preventDefault());
    const ref = createRef<HTMLButtonElement>();
    const click = vi.fn();
    render(
      <form onSubmit={submit}>
        <IconButton icon="trash" label="Remove expense" ref={ref} onClick={click} />
      </form>,
    );
    fireEvent.click(screen.getByRole("button", { name: "Remove expense" }));
    expect(click).toHaveBeenCalledTimes(1);
    expect(submit).not.toHaveBeenCalled();
    expect(ref.current).toBe(screen.getByRole("button"));
  });
});
