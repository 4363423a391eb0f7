// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../../test/fakeBridge";
import { project } from "../activity/testFixtures";
import { ProjectEditor } from "./ProjectEditor";

afterEach(cleanup);

const type = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const save = () => fireEvent.click(screen.getByRole("button", { name: "Save" }));

describe("ProjectEditor", () => {
  it("refuses an infinite rate instead of sending it as null", () => {
    const fake = installFakeBridge();
    render(<ProjectEditor onClose={vi.fn()} />);
    type("Name", "Site");
    type("Hourly rate (optional)", "Infinity");
    save();
    expect(document.querySelector(".form-error")!.textContent).toBe("Hourly rate must be a positive number.");
    expect(fake.calls).toHaveLength(0);
  });

  it("creates a project with the seven fields and closes", async () => {
    const fake = installFakeBridge({ create_project: () => project("new"), list_projects: () => [] });
    const onClose = vi.fn();
    render(<ProjectEditor onClose={onClose} />);
    expect(screen.getByLabelText("Budget period")).toHaveProperty("disabled", true);
    type("Name", "  Site  ");
    fireEvent.click(screen.getByRole("button", { name: "#10b981" }));
    type("Hourly rate (optional)", "85");
    type("Budget in hours (optional)", "20");
    type("Budget period", "total");
    save();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(fake.named("create_project")[0].args).toEqual({
      input: { name: "Site", client: null, color: "#10b981", hourly_rate: 85, budget_hours: 20, budget_period: "total", archived: false },
    });
  });

  it("shows a refused update in the dialog and keeps it open", async () => {
    installFakeBridge({
      update_project: () => {
        throw "database is locked";
      },
    });
    const onClose = vi.fn();
    const p = { ...project("p", "Site"), hourly_rate: 85, budget_hours: 10, budget_period: "total" as const, color: "#123456" };
    render(<ProjectEditor project={p} onClose={onClose} />);
    expect(screen.getByLabelText("Hourly rate (optional)")).toHaveProperty("value", "85");
    expect(screen.getByLabelText("Budget period")).toHaveProperty("value", "total");
    fireEvent.click(screen.getByLabelText("Archived (hidden from the timer)"));
    save();
    await waitFor(() => expect(document.querySelector(".form-error")!.textContent).toBe("database is locked"));
    expect(onClose).not.toHaveBeenCalled();
    expect(screen.getByRole("button", { name: "Save" })).toHaveProperty("disabled", false);
  });
});
