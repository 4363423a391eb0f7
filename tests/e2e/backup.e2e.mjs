// The backup dialog, opened from the settings view's backup section: an
// encrypted export, a change of data, a refused restore with a wrong
// passphrase, and a restore that brings the data back.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bc-backup-"));
const file = path.join(dir, "brindlecove-backup.bcbackup");
const PASS = "correct horse battery";

const projectNames = async (app) => (await app.sql("SELECT name FROM projects ORDER BY name")).map((r) => r.name);

// Empties a field the way a user does: select all, delete.
async function empty(app, el) {
  await el.click();
  await app.session.press(Keys.CONTROL, "a");
  await app.session.press(Keys.BACKSPACE);
}

async function openDialog(app, label) {
  for (const b of await app.session.findAll(".main .btn")) {
    if ((await b.text()).trim() === label) {
      await b.click();
      return app.session.waitFor(".modal-overlay .modal");
    }
  }
  throw new Error(`no button ${label}`);
}

describe("backup", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({
      name: "backup",
      ready: ".sidebar",
      seed: [{ cmd: "create_project", args: { input: { name: "Alpha", client: null, color: "#22aa88", hourly_rate: null, budget_hours: null, budget_period: null, archived: false } } }],
    });
    await app.session.waitGone(".main .empty.muted", { timeout: 30000 });
    await app.session.press(Keys.CONTROL, "8");
    await app.session.waitForText(".main h1", "Settings");
  });
  after(async () => {
    await app?.close();
    fs.rmSync(dir, { recursive: true, force: true });
  });

  test("export with a passphrase writes the file", async () => {
    const modal = await openDialog(app, "Export backup");
    await app.session.waitForText(".modal h2", "Export encrypted backup");
    const [pass, confirm] = await modal.findAll("input[type=password]");
    await pass.sendKeys("short");
    await confirm.sendKeys("short");
    await (await modal.find(".btn.primary")).click();
    await app.session.waitForText(".modal .form-error", "Passphrase must be at least 8 characters.");
    await app.screenshot("backup-export");
    assert.equal(app.dialogRequests().length, 0);

    app.setDialogs({ save: file });
    await empty(app, pass);
    await empty(app, confirm);
    await pass.sendKeys(PASS);
    await confirm.sendKeys(PASS);
    await (await modal.find(".btn.primary")).click();
    await app.session.waitForText(".toaster .toast", "Encrypted backup saved.", { timeout: 30000 });
    await app.session.waitGone(".modal-overlay");
    const asked = app.dialogRequests().find((d) => d.op === "dialog.save");
    assert.equal(asked.args.defaultPath, "brindlecove-backup.bcbackup");
    assert.deepEqual(asked.args.filters, [{ name: "Brindlecove backup", extensions: ["bcbackup"] }]);
    assert.ok(fs.statSync(file).size > 0);
  });

  test("a wrong passphrase is refused and changes nothing; the right one restores", async () => {
    await app.invoke("create_project", { input: { name: "Beta", client: null, color: "#aa2288", hourly_rate: null, budget_hours: null, budget_period: null, archived: false } });
    const alpha = (await app.sql("SELECT id FROM projects WHERE name = 'Alpha'"))[0].id;
    await app.invoke("delete_project", { id: alpha });
    assert.deepEqual(await projectNames(app), ["Beta", "General"]);

    app.setDialogs({ open: file });
    let modal = await openDialog(app, "Restore backup");
    await app.session.waitForText(".modal h2", "Restore from backup");
    assert.equal((await modal.findAll("input[type=password]")).length, 1);
    const pass = await modal.find("input[type=password]");
    await pass.sendKeys("not the passphrase");
    await (await modal.find(".btn.primary")).click();
    await app.session.waitForText(".modal .form-error", "Wrong passphrase or corrupt backup file.", { timeout: 30000 });
    await app.screenshot("backup-wrong-passphrase");
    assert.deepEqual(await projectNames(app), ["Beta", "General"]);

    await empty(app, pass);
    await pass.sendKeys(PASS);
    await (await modal.find(".btn.primary")).click();
    await app.session.waitForText(".toaster .toast", "Backup restored.", { timeout: 30000 });
    await app.session.waitGone(".modal-overlay");
    assert.deepEqual(await projectNames(app), ["Alpha", "General"]);
  });
});
