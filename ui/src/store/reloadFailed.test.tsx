// @vitest-environment jsdom
// A write that was stored, followed by a reload that failed: every form
// closes as on success, says so in one text, and cannot store it twice.
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DraftTimesheetDialog } from "../draft/DraftTimesheetDialog";
import { installFakeBridge } from "../test/fakeBridge";
import { EntryEditor } from "../entry-editor/EntryEditor";
import { CommandPalette } from "../palette/CommandPalette";
import { DailyReviewCard } from "../review/DailyReviewCard";
import { REVIEW_STORAGE_KEY } from "../review/reviewRecord";
import { RuleDialog } from "../views/activity/RuleDialog";
import { at, project, rule, seg, timeEntry } from "../views/activity/testFixtures";
import { ProjectEditor } from "../views/projects/ProjectEditor";
import { useStore } from "./store";
import { useToasts, resetToasts } from "./toasts";

const P = project("p", "Alpha");
const TEXT = "Saved, but the list could not be reloaded: database is locked";

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(at(18));
  localStorage.removeItem(REVIEW_STORAGE_KEY);
  const settings = { ...useStore.getState().settings, dailyReviewEnabled: true, dailyReviewHour: 17 };
  useStore.setState({ projects: [P], rules: [rule("app", "Code", "p")], entries: [], running: null, autoTracking: true, settings });
  resetToasts();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

// The write answers; from then on the reload it names fails.
function scripted(write: string, reload: string) {
  let written = false;
  type Answer = (a: Record<string, unknown>) => unknown;
  const fail = (answer: Answer): Answer => (a) => {
    if (written) throw "database is locked";
    return answer(a);
  };
  const handlers: Record<string, Answer> = {
    list_entries: () => [],
    get_running_entry: () => null,
    list_projects: () => [P],
    list_rules: () => [],
    list_activity: () => [seg("Code", at(9), at(10))],
  };
  handlers[reload] = fail(handlers[reload] ?? (() => []));
  handlers[write] = () => {
    written = true;
    return write === "create_entries" ? 1 : write === "create_project" ? P : timeEntry(at(9), at(10));
  };
  return installFakeBridge(handlers);
}

const click = (name: string | RegExp) => fireEvent.click(screen.getByRole("button", { name }));

interface Form {
  name: string;
  write: string;
  reload: string;
  draw: (onClose: () => void) => ReactElement;
  submit: () => void;
  // The form is gone or can no longer send the write.
  closedBy?: "onClose" | "card";
}

const FORMS: Form[] = [
  {
    name: "entry editor",
    write: "create_entry",
    reload: "list_entries",
    draw: (onClose) => <EntryEditor initial={{ start: at(9).toISOString(), end: at(10).toISOString() }} onClose={onClose} />,
    submit: () => click("Save"),
  },
  {
    name: "project editor",
    write: "create_project",
    reload: "list_projects",
    draw: (onClose) => <ProjectEditor onClose={onClose} />,
    submit: () => {
      fireEvent.change(screen.getByLabelText("Name"), { target: { value: "Site" } });
      click("Save");
    },
  },
  {
    name: "draft timesheet Add",
    write: "create_entries",
    reload: "list_entries",
    draw: (onClose) => <DraftTimesheetDialog segments={[seg("Code", at(9), at(10))]} fromMs={at(0).getTime()} toMs={at(18).getTime()} onClose={onClose} />,
    submit: () => click(/^Add 1 entry/),
  },
  {
    name: "rule dialog",
    write: "create_rule",
    reload: "list_rules",
    draw: (onClose) => <RuleDialog app="Code" onClose={onClose} />,
    submit: () => {
      fireEvent.change(screen.getByLabelText("Project"), { target: { value: "p" } });
      click("Save rule");
    },
  },
  {
    name: "palette quick add",
    write: "create_entry",
    reload: "list_entries",
    draw: (onClose) => <CommandPalette onClose={onClose} />,
    submit: () => {
      const field = screen.getByRole("textbox");
      fireEvent.change(field, { target: { value: "2h design" } });
      fireEvent.keyDown(field, { key: "Enter" });
    },
  },
];

describe("a stored write whose reload fails", () => {
  it.each(FORMS)("$name closes as on success and says so once", async (form) => {
    const fake = scripted(form.write, form.reload);
    const onClose = vi.fn();
    render(form.draw(onClose));
    form.submit();
    await waitFor(() => expect(onClose).toHaveBeenCalledTimes(1));
    expect(fake.named(form.write)).toHaveLength(1);
    expect(useToasts.getState().toasts.map((t) => t.text)).toEqual([TEXT]);
    expect(document.querySelector(".form-error")).toBeNull();
  });

  it("the review card's Accept all books once and says the same", async () => {
    const fake = scripted("create_entries", "list_entries");
    render(<DailyReviewCard />);
    await waitFor(() => expect(screen.queryByRole("button", { name: "Accept all" })).not.toBeNull());
    click("Accept all");
    await waitFor(() => expect(useToasts.getState().toasts.map((t) => t.text)).toEqual([TEXT]));
    expect(fake.named("create_entries")).toHaveLength(1);
    expect(screen.queryByRole("button", { name: "Accept all" })).toBeNull();
  });
});
