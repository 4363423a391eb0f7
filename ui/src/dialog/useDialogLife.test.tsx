import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useRef, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useDialogLife } from "./useDialogLife";

function Dialog({ name, onClose }: { name: string; onClose: () => void }) {
  const first = useRef<HTMLInputElement>(null);
  const { overlay } = useDialogLife(onClose, first);
  return (
    <div className="modal-overlay" ref={overlay}>
      <div role="dialog" aria-label={name}>
        <input ref={first} aria-label={`${name} field`} />
        <button type="button">{`${name} cancel`}</button>
        <button type="button" disabled>
          {`${name} off`}
        </button>
        <button type="button">{`${name} save`}</button>
      </div>
    </div>
  );
}

// An opener that draws the dialog and, inside it, a second one.
function Page({ onSave }: { onSave?: () => void }) {
  const [open, setOpen] = useState(0);
  return (
    <div>
      <button type="button" onClick={() => setOpen(1)}>
        open
      </button>
      <button type="button" onClick={onSave}>
        behind
      </button>
      {open >= 1 && <Dialog name="outer" onClose={() => setOpen(0)} />}
      {open >= 2 && <Dialog name="inner" onClose={() => setOpen(1)} />}
      {open >= 1 && (
        <button type="button" onClick={() => setOpen(2)}>
          nest
        </button>
      )}
    </div>
  );
}

afterEach(cleanup);

const button = (name: string) => screen.getByRole("button", { name }) as HTMLButtonElement;
const escape = () => fireEvent.keyDown(window, { key: "Escape" });

describe("useDialogLife", () => {
  it("focuses the first field, closes on Escape and gives the focus back to the opener", () => {
    render(<Page />);
    button("open").focus();
    fireEvent.click(button("open"));
    expect(document.activeElement).toBe(screen.getByLabelText("outer field"));
    escape();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(document.activeElement).toBe(button("open"));
  });

  it("closes only the newest of two dialogs on Escape", () => {
    render(<Page />);
    fireEvent.click(button("open"));
    button("nest").focus();
    fireEvent.click(button("nest"));
    expect(screen.getAllByRole("dialog")).toHaveLength(2);
    escape();
    expect(screen.getAllByRole("dialog").map((d) => d.getAttribute("aria-label"))).toEqual(["outer"]);
    expect(document.activeElement).toBe(button("nest"));
    escape();
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("leaves an Escape that a control inside took to that control", () => {
    const onClose = vi.fn();
    render(<Dialog name="d" onClose={onClose} />);
    const field = screen.getByLabelText("d field");
    field.addEventListener("keydown", (e) => e.preventDefault());
    fireEvent.keyDown(field, { key: "Escape" });
    expect(onClose).not.toHaveBeenCalled();
  });

  it("keeps Tab inside the dialog, past its disabled controls", () => {
    render(<Dialog name="d" onClose={() => {}} />);
    button("d save").focus();
    fireEvent.keyDown(button("d save"), { key: "Tab" });
    expect(document.activeElement).toBe(screen.getByLabelText("d field"));
    fireEvent.keyDown(screen.getByLabelText("d field"), { key: "Tab", shiftKey: true });
    expect(document.activeElement).toBe(button("d save"));
  });

  it("gives the focus to nothing when the opener went away meanwhile", () => {
    function Gone() {
      const [open, setOpen] = useState(false);
      return (
        <>
          {!open && (
            <button type="button" onClick={() => setOpen(true)}>
              opener
            </button>
          )}
          {open && <Dialog name="d" onClose={() => setOpen(false)} />}
        </>
      );
    }
    render(<Gone />);
    button("opener").focus();
    fireEvent.click(button("opener"));
    escape();
    expect(document.activeElement).toBe(document.body);
  });
});
