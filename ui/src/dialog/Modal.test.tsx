import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState, type ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Modal, type ModalProps } from "./Modal";

afterEach(cleanup);

// A page with a clickable row that opens the dialog, as the views draw their editors.
function Page({ dialog, onRow }: { dialog: (close: () => void) => ReactNode; onRow?: () => void }) {
  const [open, setOpen] = useState(false);
  return (
    <div onClick={onRow}>
      <button type="button" onClick={() => setOpen(true)}>
        open
      </button>
      {open && dialog(() => setOpen(false))}
    </div>
  );
}

function Fields(props: Omit<ModalProps, "children" | "className"> & { focusSecond?: boolean }) {
  const second = useRef<HTMLButtonElement>(null);
  const { focusSecond, ...rest } = props;
  return (
    <Modal className="modal test-modal" initialFocus={focusSecond ? second : undefined} {...rest}>
      <h2 id="t-title">Title</h2>
      <input aria-label="name" />
      <button type="button" ref={second}>
        second
      </button>
      <button type="submit">save</button>
    </Modal>
  );
}

const button = (name: string) => screen.getByRole("button", { name });
const openPage = (dialog: (close: () => void) => ReactNode, onRow?: () => void) => {
  render(<Page dialog={dialog} onRow={onRow} />);
  button("open").focus();
  fireEvent.click(button("open"));
};

describe("Modal", () => {
  it.each([
    ["a text label", { label: "Edit entry" }, "Edit entry"],
    ["its visible title", { labelledBy: "t-title" }, "Title"],
  ])("is a modal dialog named by %s", (_name, props, name) => {
    render(<Fields {...props} onClose={() => {}} />);
    const d = screen.getByRole("dialog", { name });
    expect(d.getAttribute("aria-modal")).toBe("true");
    expect(d.className).toBe("modal test-modal");
    expect(d.parentElement!.className).toBe("modal-overlay");
  });

  it.each([
    ["Escape", () => fireEvent.keyDown(window, { key: "Escape" }), true],
    ["a click beside the dialog", () => fireEvent.click(document.querySelector(".modal-overlay")!), true],
    ["a click inside the dialog", () => fireEvent.click(screen.getByLabelText("name")), false],
    ["Shift+Escape", () => fireEvent.keyDown(window, { key: "Escape", shiftKey: true }), false],
  ])("%s → closes %s", (_name, act, closes) => {
    const row = vi.fn();
    openPage((close) => <Fields label="d" onClose={close} />, row);
    row.mockClear();
    act();
    expect(screen.queryByRole("dialog") === null).toBe(closes);
    // Nothing done inside the dialog reaches the row that drew it.
    if (!closes) expect(row).not.toHaveBeenCalled();
  });

  it("without onClose leaves Escape and the overlay alone", () => {
    render(<Fields label="d" />);
    fireEvent.keyDown(window, { key: "Escape" });
    fireEvent.click(document.querySelector(".modal-overlay")!);
    expect(screen.getByRole("dialog")).toBeTruthy();
  });

  it.each([
    ["its first control", false, "name"],
    ["the control asked for", true, "second"],
  ])("focuses %s, keeps Tab inside and gives the focus back on close", (_name, focusSecond, focused) => {
    openPage((close) => <Fields label="d" onClose={close} focusSecond={focusSecond} />);
    const first = screen.getByLabelText("name");
    expect(document.activeElement).toBe(focused === "name" ? first : button("second"));
    button("save").focus();
    fireEvent.keyDown(button("save"), { key: "Tab" });
    expect(document.activeElement).toBe(first);
    fireEvent.keyDown(first, { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(button("save"));
    fireEvent.keyDown(window, { key: "Escape" });
    expect(document.activeElement).toBe(button("open"));
  });

  it("is a form when it submits, so Enter in a field saves, and takes the overlay's own class", () => {
    const submit = vi.fn((e: { preventDefault(): void }) => e.preventDefault());
    render(<Fields label="d" overlayClassName="pal-overlay" onSubmit={submit} />);
    expect(screen.getByRole("dialog").tagName).toBe("FORM");
    expect(document.querySelector(".modal-overlay")!.className).toBe("modal-overlay pal-overlay");
    fireEvent.submit(screen.getByLabelText("name"));
    expect(submit).toHaveBeenCalledTimes(1);
  });
});
