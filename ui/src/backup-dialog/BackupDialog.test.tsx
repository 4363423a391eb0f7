import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, expect, test, vi } from "vitest";
import { useStore } from "../store/store";
import { deferred, installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { resetStore } from "../test/storeReset";
import { BackupDialog } from "./BackupDialog";
import { onBackupRestored } from "./restored";
import { useToasts } from "../store/toasts";

let fake: FakeBridge;
beforeEach(() => {
  resetStore();
  fake = installFakeBridge({
    export_backup: () => null,
    import_backup: () => null,
    list_projects: () => [],
    list_entries: () => [],
    get_running_entry: () => null,
    get_auto_tracking: () => false,
    get_browser_detail: () => false,
    list_rules: () => [],
  });
});
afterEach(cleanup);

const type = (label: string, text: string) =>
  fireEvent.change(screen.getByLabelText(label), { target: { value: text } });
const primary = () => document.querySelector<HTMLButtonElement>(".btn.primary")!;
const flush = () => act(async () => {});
const toasts = () => useToasts.getState().toasts.map((t) => t.text);

test.each([
  ["", "", "Enter a passphrase."],
  ["1234567", "1234567", "Passphrase must be at least 8 characters."],
  ["12345678", "1234567x", "Passphrases don't match."],
])("export %j/%j: %s and no file dialog", async (p, c, msg) => {
  render(<BackupDialog mode="export" onClose={() => {}} />);
  type("Passphrase", p);
  type("Confirm passphrase", c);
  fireEvent.click(primary());
  await flush();
  expect(screen.getByText(msg).className).toBe("form-error");
  expect(fake.names()).toEqual([]);
});

test("export: the save dialog offers the file name; success toasts and closes", async () => {
  fake.services["dialog.save"] = () => "/tmp/b.bcbackup";
  const onClose = vi.fn();
  render(<BackupDialog mode="export" onClose={onClose} />);
  expect(document.activeElement).toBe(screen.getByLabelText("Passphrase"));
  type("Passphrase", "12345678");
  type("Confirm passphrase", "12345678");
  fireEvent.click(primary());
  await flush();
  expect(fake.calls).toEqual([
    ["dialog.save", { defaultPath: "brindlecove-backup.bcbackup", filters: [{ name: "Brindlecove backup", extensions: ["bcbackup"] }] }],
    ["export_backup", { path: "/tmp/b.bcbackup", passphrase: "12345678" }],
  ]);
  expect(toasts()).toEqual(["Encrypted backup saved."]);
  expect(onClose).toHaveBeenCalledOnce();
});

test("a cancelled file dialog leaves the dialog open, not busy, passphrase kept", async () => {
  fake.services["dialog.open"] = () => null;
  const onClose = vi.fn();
  render(<BackupDialog mode="restore" onClose={onClose} />);
  expect(screen.queryByLabelText("Confirm passphrase")).toBeNull();
  type("Passphrase", "x");
  fireEvent.click(primary());
  await flush();
  expect(fake.names()).toEqual(["dialog.open"]);
  expect(primary().textContent).toBe("Choose file & restore");
  expect(primary().disabled).toBe(false);
  expect((screen.getByLabelText("Passphrase") as HTMLInputElement).value).toBe("x");
  expect(onClose).not.toHaveBeenCalled();
});

test("while busy both buttons are off and read Working…; the overlay still closes", async () => {
  const answer = deferred();
  fake.services["dialog.open"] = () => "/tmp/b.bcbackup";
  fake.handlers.import_backup = () => answer.promise;
  const onClose = vi.fn();
  render(<BackupDialog mode="restore" onClose={onClose} />);
  type("Passphrase", "secret");
  fireEvent.click(primary());
  await flush();
  expect(primary().textContent).toBe("Working…");
  expect(primary().disabled).toBe(true);
  expect(screen.getByText("Cancel").closest("button")!.disabled).toBe(true);
  fireEvent.click(document.querySelector(".modal")!);
  expect(onClose).not.toHaveBeenCalled();
  fireEvent.click(document.querySelector(".modal-overlay")!);
  expect(onClose).toHaveBeenCalledOnce();
});

test("a refused restore shows the shell's text and keeps the passphrase", async () => {
  fake.services["dialog.open"] = () => "/tmp/b.bcbackup";
  fake.handlers.import_backup = () => {
    throw "Wrong passphrase or corrupt backup file.";
  };
  render(<BackupDialog mode="restore" onClose={() => {}} />);
  type("Passphrase", "wrong");
  fireEvent.click(primary());
  await flush();
  expect(screen.getByText("Wrong passphrase or corrupt backup file.")).toBeTruthy();
  expect(primary().disabled).toBe(false);
  expect((screen.getByLabelText("Passphrase") as HTMLInputElement).value).toBe("wrong");
  expect(fake.names()).not.toContain("list_projects");
});

test("a restore reloads the data and tells sync settings, even when the reload fails", async () => {
  fake.services["dialog.open"] = () => "/tmp/b.bcbackup";
  fake.handlers.list_projects = () => {
    throw "database is locked";
  };
  const restored = vi.fn();
  const stop = onBackupRestored(restored);
  const onClose = vi.fn();
  render(<BackupDialog mode="restore" onClose={onClose} />);
  type("Passphrase", "secret");
  fireEvent.click(primary());
  await flush();
  stop();
  expect(fake.names().slice(0, 3)).toEqual(["dialog.open", "import_backup", "list_projects"]);
  expect(useStore.getState().error).toBe("database is locked");
  expect(restored).toHaveBeenCalledOnce();
  expect(toasts()).toEqual(["Backup restored."]);
  expect(onClose).toHaveBeenCalledOnce();
});

test("the shell's own refusal of four astral characters is shown", async () => {
  fake.services["dialog.save"] = () => "/tmp/b.bcbackup";
  fake.handlers.export_backup = () => {
    throw "Passphrase must be at least 8 characters.";
  };
  render(<BackupDialog mode="export" onClose={() => {}} />);
  type("Passphrase", "😀😀😀😀");
  type("Confirm passphrase", "😀😀😀😀");
  fireEvent.click(primary());
  await flush();
  expect(fake.names()).toEqual(["dialog.save", "export_backup"]);
  expect(screen.getByText("Passphrase must be at least 8 characters.")).toBeTruthy();
});
