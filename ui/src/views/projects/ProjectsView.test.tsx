// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { useStore } from "../../store/store";
import { useToasts } from "../../store/toasts";
import { answerConfirm, installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { project } from "../../test/records";
import { resetStore } from "../../test/storeReset";
import { ProjectsView } from "./ProjectsView";

const ASKED = 'Delete "Website"? Its time entries are kept but detached from any project.';
let fake: FakeBridge;

beforeEach(() => {
  resetStore();
  fake = installFakeBridge({
    project_totals: () => [],
    list_projects: () => useStore.getState().projects.filter((p) => p.id !== "p1"),
    list_entries: () => [],
    get_running_entry: () => null,
    list_rules: () => [],
    delete_project: () => null,
  });
  useStore.setState({ projects: [project("p1", { name: "Website" })] });
});
afterEach(cleanup);

const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));
const remove = async () => {
  fireEvent.click(screen.getByRole("button", { name: "Delete" }));
  await settle();
};

describe("deleting a project", () => {
  it("asks with the system's warning box first; declining deletes nothing", async () => {
    const confirm = answerConfirm(fake, false);
    render(<ProjectsView />);
    await remove();
    expect(fake.named("dialog.message").map((c) => c.args)).toEqual([{ message: ASKED, kind: "warning", buttons: "okcancel" }]);
    expect(fake.names()).not.toContain("delete_project");
    confirm.mockReturnValue(true);
    await remove();
    expect(fake.named("delete_project").map((c) => c.args)).toEqual([{ id: "p1" }]);
  });

  it("a box that cannot be shown says so and deletes nothing", async () => {
    fake.services["dialog.message"] = () => {
      throw "dialogs are not allowed";
    };
    render(<ProjectsView />);
    await remove();
    expect(fake.names()).not.toContain("delete_project");
    expect(useToasts.getState().toasts.map((t) => t.text)).toEqual(["dialogs are not allowed"]);
    expect(screen.getByText("Website")).toBeTruthy();
  });
});
