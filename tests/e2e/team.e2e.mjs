// The team view across two installations: one exports its approved
// timesheet through the save dialog, the other imports it and rolls it up.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const now = new Date();
const start = new Date(now.getFullYear(), now.getMonth(), 1, 0, 10);
const end = new Date(start.getTime() + 2 * 3600000);
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "bc-team-"));
const file = path.join(dir, "timesheet-Maya-North.bcteam");

async function seed({ invoke }) {
  const [p] = await invoke([
    { cmd: "create_project", args: { input: { name: "Docks", client: "Harbor Co", color: "#22aa88", hourly_rate: 50, budget_hours: null, budget_period: null, archived: false } } },
  ]);
  await invoke([
    { cmd: "create_entry", args: { projectId: p.id, description: "Plans", start: start.toISOString(), end: end.toISOString() } },
  ]);
}

describe("team", { timeout: 300000 }, () => {
  after(() => fs.rmSync(dir, { recursive: true, force: true }));

  describe("the teammate exports", () => {
    let app;
    before(async () => {
      app = await launchApp({ name: "team-export", seed, ready: ".sidebar" });
      await app.session.waitGone(".main .empty.muted", { timeout: 30000 });
      await app.session.press(Keys.CONTROL, "7");
      await app.session.waitFor(".team-view");
    });
    after(() => app?.close());

    test("a blank name stops before the file dialog; a name exports through it", async () => {
      await app.session.waitForText(".team-view .empty", "No timesheets yet.");
      await app.screenshot("team-empty");
      await (await app.session.find(".team-view .head-tools .btn.ghost")).click();
      const name = await app.session.waitFor(".team-modal input[type=text]");
      await name.sendKeys("   ");
      await (await app.session.find(".team-modal .btn.primary")).click();
      await app.session.waitForText(".team-modal .form-error", "Enter your name.");
      assert.equal(app.dialogRequests().length, 0);

      app.setDialogs({ save: file });
      await name.clear();
      await name.sendKeys("Maya / North");
      await (await app.session.find(".team-modal .btn.primary")).click();
      await app.session.waitForText(".toaster .toast", "Approved timesheet exported — send the file to your team lead.");
      await app.session.waitGone(".team-modal");
      const asked = app.dialogRequests().find((d) => d.op === "dialog.save");
      assert.equal(asked.args.defaultPath, "timesheet-Maya-North.bcteam");
      assert.deepEqual(asked.args.filters, [{ name: "Team timesheet", extensions: ["bcteam"] }]);
      assert.ok(fs.statSync(file).size > 0);
    });
  });

  describe("the team lead imports", () => {
    let app;
    before(async () => {
      app = await launchApp({ name: "team-import", ready: ".sidebar", dialogs: { open: file } });
      await app.session.waitGone(".main .empty.muted", { timeout: 30000 });
      await app.session.press(Keys.CONTROL, "7");
      await app.session.waitFor(".team-view");
    });
    after(() => app?.close());

    test("the imported timesheet shows by member and by project", async () => {
      await (await app.session.find(".team-view .head-tools .btn.primary")).click();
      await app.session.waitForText(".inv-hist-num", "Maya / North");
      await app.session.waitForText(".stat-row", /Members\s*1/);
      await app.session.waitForText(".stat-row", /Total hours\s*2h 0m/);
      // The driver's element text leaves out the clipped label; read the page's own text.
      const row = await waitUntil(() => app.session.execute(
        "const r = document.querySelector('.bar-row'); return r && r.textContent"), { message: "a project row" });
      assert.equal(row, "Harbor Co · Docks2h 0m · 100.00");
      const rows = await app.sql("SELECT member, total_seconds FROM team_members");
      assert.deepEqual(rows, [{ member: "Maya / North", total_seconds: 7200 }]);
      await app.screenshot("team-imported");
    });

    test("removing asks first", async () => {
      app.setDialogs({ message: true });
      await (await app.session.find('.team-view [title="Remove"]')).click();
      const asked = await waitUntil(async () => app.dialogRequests().find((d) => d.op === "dialog.message"),
        { message: "the confirmation" });
      assert.equal(asked.args.message, "Remove Maya / North's timesheet?");
      await app.session.waitForText(".team-view .empty", "No timesheets yet.");
      assert.deepEqual(await app.sql("SELECT id FROM team_members"), []);
    });
  });
});
