// The harness itself: the session drives the real main window, the scripted
// dialogs, notifications and updater answer as documented, events reach
// the page, seeding reaches the database the application opens.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

describe("harness", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({
      name: "harness",
      seed: [{ cmd: "create_project", args: { input: { name: "Seeded", color: "#22aa88" } } }],
      env: { BC_E2E_OPEN_PATH: "/tmp/from-env.csv" },
    });
  });
  after(async () => {
    await app?.close();
  });

  test("the session drives the main window's own page", async () => {
    assert.equal(app.session.capabilities.browserName, "brindlecove");
    assert.equal(await app.session.url(), "brindlecove://localhost/index.html");
    assert.equal(await app.session.title(), "Brindlecove");
    assert.equal(await app.session.execute("return window.__BC_LABEL__"), "main");
    assert.equal(await app.service("app.version"), "0.26.1");
  });

  test("seeded rows are in the database the application opened", async () => {
    const names = (await app.invoke("list_projects", { includeArchived: true })).map((p) => p.name);
    assert.ok(names.includes("Seeded"), names.join(","));
    const rows = await app.sql("SELECT name, color FROM projects WHERE name = 'Seeded'");
    assert.deepEqual(rows, [{ name: "Seeded", color: "#22aa88" }]);
  });

  test("file dialogs answer from the environment, then from the script file", async () => {
    assert.equal(await app.service("dialog.open", { filters: [{ name: "CSV", extensions: ["csv"] }] }),
                 "/tmp/from-env.csv");
    assert.equal(await app.service("dialog.save", { defaultPath: "week.csv" }), null);
    app.setDialogs({ open: null, save: "/tmp/chosen.csv", message: false });
    assert.equal(await app.service("dialog.open", {}), null);
    assert.equal(await app.service("dialog.save", { defaultPath: "week.csv" }), "/tmp/chosen.csv");
    assert.equal(await app.service("dialog.message", { message: "Sure?", buttons: "okcancel" }), false);
    const asked = app.dialogRequests();
    assert.equal(asked.length, 5);
    assert.deepEqual(asked[0], {
      op: "dialog.open", window: "main",
      args: { filters: [{ name: "CSV", extensions: ["csv"] }] },
    });
    assert.equal(asked[1].args.defaultPath, "week.csv");
  });

  test("notifications are recorded, not shown", async () => {
    assert.equal(await app.service("notification.is_permission_granted"), true);
    await app.service("notification.notify", { title: "Still tracking?", body: "8 h <b>x</b>" });
    assert.deepEqual(app.notifications(), [{ title: "Still tracking?", body: "8 h <b>x</b>" }]);
  });

  test("the updater answers from its script", async () => {
    assert.equal(await app.service("updater.check"), null);
    const offer = { version: "0.27.0", currentVersion: "0.26.1", body: "Fixes" };
    app.setUpdate({ check: offer, install: { total: 300, chunks: [100, 200] } });
    assert.deepEqual(await app.service("updater.check"), offer);
    const events = await app.session.executeAsync(`
      const done = arguments[0];
      const got = [];
      const prev = window.__bcDeliver;
      window.__bcDeliver = (name, p) => { if (name === 'updater-progress') got.push(JSON.parse(p)); };
      window.webkit.messageHandlers.bc.postMessage(JSON.stringify(
          {k: 'svc', op: 'updater.download_and_install', args: {}}))
        .then((r) => { window.__bcDeliver = prev; done({reply: JSON.parse(r), got}); });`);
    assert.deepEqual(events.reply, { ok: null });
    assert.deepEqual(events.got, [
      { event: "Started", total: 300 }, { event: "Progress", chunk: 100 },
      { event: "Progress", chunk: 200 }, { event: "Finished" },
    ]);
    app.setUpdate({ check_error: "offline", install: { error: "bad signature" } });
    await assert.rejects(app.service("updater.check"), /offline/);
    await assert.rejects(app.service("updater.download_and_install"), /bad signature/);
  });

  test("an emitted shell event reaches the page's listeners", async () => {
    await app.session.execute(`
      window.__seen = [];
      const prev = window.__bcDeliver;
      window.__bcDeliver = (n, p) => { window.__seen.push([n, JSON.parse(p)]); if (prev) prev(n, p); };`);
    await app.emit("sync-error", "disk full");
    const seen = await waitUntil(async () => {
      const s = await app.session.execute("return window.__seen");
      return s.length ? s : null;
    });
    assert.deepEqual(seen, [["sync-error", "disk full"]]);
  });

  test("screenshots land in the build folder", async () => {
    const file = await app.screenshot("harness");
    const png = fs.readFileSync(file);
    assert.equal(path.basename(file), "harness.png");
    assert.deepEqual([...png.subarray(1, 4)], [0x50, 0x4e, 0x47]);  // "PNG"
  });

  test("key and pointer actions arrive as real events", async () => {
    // Caught first and kept from the interface's own shortcuts.
    await app.session.execute(`
      window.__input = [];
      window.addEventListener('keydown', (e) => {
        window.__input.push({key: e.key, ctrl: e.ctrlKey, trusted: e.isTrusted});
        e.stopImmediatePropagation();
        e.preventDefault();
      }, true);
      const b = document.createElement('button');
      b.id = 'e2e-probe';
      b.textContent = 'probe';
      b.style.cssText = 'position:fixed;left:200px;top:200px;width:120px;height:40px;z-index:99999';
      b.addEventListener('click', (e) => window.__input.push({click: e.isTrusted, x: e.clientX, y: e.clientY}));
      document.body.append(b);`);
    await app.session.press(Keys.CONTROL, "3");
    await app.session.press("?");
    const probe = await app.session.find("#e2e-probe");
    await app.session.click(probe, { x: -40 });
    await probe.click();
    assert.deepEqual(await app.session.execute("return window.__input"), [
      { key: "Control", ctrl: true, trusted: true },
      { key: "3", ctrl: true, trusted: true },
      { key: "?", ctrl: false, trusted: true },
      { click: true, x: 220, y: 220 },
      { click: true, x: 260, y: 220 },
    ]);
  });

  test("a restart keeps the database and the page's local storage", async () => {
    await app.session.execute("localStorage.setItem('e2e.probe', 'kept')");
    const pid = fs.readFileSync(app.files.pid, "utf8");
    await app.restart();
    assert.notEqual(fs.readFileSync(app.files.pid, "utf8"), pid);
    assert.equal(await app.session.execute("return localStorage.getItem('e2e.probe')"), "kept");
    assert.equal((await app.sql("SELECT name FROM projects WHERE name = 'Seeded'")).length, 1);
  });
});
