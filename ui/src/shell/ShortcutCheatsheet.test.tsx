import { cleanup, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { keyCaps } from "./cheatsheet";
import { ShortcutCheatsheet } from "./ShortcutCheatsheet";

afterEach(cleanup);

describe("cheatsheet", () => {
  it.each([
    ["Ctrl+1 – Ctrl+8", ["Ctrl+1", "–", "Ctrl+8"]],
    ["Drag empty space", ["Drag", "empty", "space"]],
    ["Super+Alt+T", ["Super+Alt+T"]],
    ["+ / −", ["+", "/", "−"]],
  ])("%s shows as its key caps", (keys, caps) => expect(keyCaps(keys)).toEqual(caps));

  it("shows the groups in order with their rows", () => {
    render(<ShortcutCheatsheet onClose={() => {}} />);
    const dialog = screen.getByRole("dialog", { name: "Keyboard shortcuts" });
    expect(dialog.className).toBe("modal shortcuts-modal");
    expect(dialog.getAttribute("aria-modal")).toBe("true");
    const groups = [...dialog.querySelectorAll(".shortcut-group-title")].map((g) => g.textContent);
    expect(groups).toEqual(["Anywhere", "Navigate", "Timeline"]);
    const rows = dialog.querySelectorAll(".shortcut-row");
    expect(rows).toHaveLength(8);
    expect(rows[4].querySelectorAll("kbd.kbd")).toHaveLength(3);
    expect(within(rows[4] as HTMLElement).getByText(/Timer · Timeline/).className).toBe("shortcut-what");
    expect(rows[0].textContent).toBe("Ctrl+KCommand palette — add time, jump, resume");
  });
});
