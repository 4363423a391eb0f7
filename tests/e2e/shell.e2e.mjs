// The application frame: sidebar and view switching, the timer key, the
// cheatsheet, the sync banner, and the error screen of a failed first load.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const VIEWS = [
  ["timer", "Timer"],
  ["timeline", "Timeline"],
  ["projects", "Projects"],
  ["reports", "Reports"],
  ["activity", "Activity"],
  ["invoices", "Invoices"],
  ["team", "Team"],
  ["settings", "Settings"],
];

async function navLabels(session) {
  return Promise.all((await session.findAll(".sidebar .nav-item")).map((b) => b.text()));
}

async function activeLabel(session) {
  const active = await session.findAll(".sidebar .nav-item.active");
  assert.equal(active.length, 1, "exactly one view is active");
  return active[0].text();
}

// The sidebar marks the view and the main area shows its title.
function waitActive(session, label, { titled = true } = {}) {
  return waitUntil(async () => {
    if ((await activeLabel(session)) !== label) return false;
    if (!titled) return true;
    const titles = await session.findAll(".main h1");
    return titles.length === 1 && (await titles[0].text()) === label;
  }, { message: `view ${label} to be shown` });
}

describe("interface shell", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({ name: "shell", ready: ".sidebar" });
    await app.session.waitGone(".main .empty.muted", { timeout: 30000 });  // "Loading…"
  });
  after(() => app?.close());

  test("the sidebar lists the eight views in order, the timer first", async () => {
    assert.deepEqual(await navLabels(app.session), VIEWS.map(([, label]) => label));
    await waitActive(app.session, "Timer");
    await app.session.waitForText(".sidebar .version-note", "v0.26.1");
  });

  test("the font families this computer lacks are left out of the stacks", async () => {
    const r = await app.session.execute(`
      const s = getComputedStyle(document.documentElement);
      return { absent: window.__BC_ABSENT_FONTS__, body: s.getPropertyValue("--font-body"),
               display: s.getPropertyValue("--font-display") };`);
    const names = (stack) => stack.split(",").map((e) => e.trim().replace(/^["']|["']$/g, "").toLowerCase());
    assert.ok(Array.isArray(r.absent), "the shell names the absent families");
    assert.ok(r.absent.includes("-apple-system"), "no font here carries macOS's keyword");
    for (const name of r.absent) {
      assert.ok(!names(r.body).includes(name.toLowerCase()), `${name} left in ${r.body}`);
      assert.ok(!names(r.display).includes(name.toLowerCase()), `${name} left in ${r.display}`);
    }
    assert.equal(names(r.body).at(-1), "sans-serif");
    assert.equal(names(r.display)[0], "bricolage grotesque variable");
  });

  test("a click and Ctrl+3 switch views", async () => {
    const items = await app.session.findAll(".sidebar .nav-item");
    await items[3].click();
    await waitActive(app.session, "Reports");
    await app.session.press(Keys.CONTROL, "3");
    await waitActive(app.session, "Projects");
    await app.session.press(Keys.CONTROL, "1");
    await waitActive(app.session, "Timer");
  });

  test("s starts the timer and s again stops it; the entry is stored", async () => {
    await app.session.press("s");
    await app.session.waitForText(".toaster .toast", "Timer running");
    const running = await waitUntil(async () => {
      const rows = await app.sql(`SELECT id, description FROM time_entries WHERE "end" IS NULL`);
      return rows.length === 1 ? rows[0] : null;
    }, { message: "a running entry in the database" });
    assert.equal(running.description, "");

    await app.session.press("s");
    await app.session.waitForText(".toaster .toast", "Timer stopped");
    const stopped = await waitUntil(async () => {
      const rows = await app.sql(`SELECT "end" FROM time_entries WHERE id = '${running.id}'`);
      return rows[0]?.end ? rows : null;
    }, { message: "the entry to be stopped in the database" });
    assert.equal(stopped.length, 1);
    assert.deepEqual(await app.sql(`SELECT id FROM time_entries WHERE "end" IS NULL`), []);
  });

  test("? opens the shortcut cheatsheet and Escape closes it", async () => {
    await app.session.press("?");
    const dialog = await app.session.waitFor(".modal-overlay [role=dialog]");
    assert.match(await dialog.text(), /Keyboard shortcuts/);
    await app.screenshot("shell-cheatsheet");
    await app.session.press(Keys.ESCAPE);
    await app.session.waitGone(".modal-overlay");
  });

  test("a sync-error event shows the banner until it is dismissed", async () => {
    await app.emit("sync-error", "the sync folder is gone");
    const banner = await app.session.waitForText(".sync-banner", "Sync: the sync folder is gone");
    assert.equal(await banner.attribute("role"), "alert");
    await app.screenshot("shell-sync-banner");
    await app.emit("sync-error", "");
    await app.session.waitForText(".sync-banner", "Sync: Background sync failed.");
    await (await app.session.find(".sync-banner button")).click();
    await app.session.waitGone(".sync-banner");
  });

  test("a screenshot of each view", async () => {
    for (const [id, label] of VIEWS) {
      const item = (await app.session.findAll(".sidebar .nav-item"))[VIEWS.findIndex(([v]) => v === id)];
      await item.click();
      await waitActive(app.session, label);
      await app.screenshot(`view-${id}`);
    }
  });
});

describe("failed first load", { timeout: 180000 }, () => {
  let app;
  before(async () => {
    // A database the application opens, but whose entries cannot be read:
    // the first load fails with SQLite's own text.
    app = await launchApp({
      name: "shell-load-error",
      seed: ({ sql }) => sql(
        "CREATE TABLE time_entries (id TEXT PRIMARY KEY, project_id TEXT, start TEXT NOT NULL, end TEXT, created_at TEXT NOT NULL)"),
      ready: ".sidebar",
    });
  });
  after(() => app?.close());

  test("shows the error screen with a usable sidebar", async () => {
    const screen = await app.session.waitFor(".main .empty.error p", { timeout: 30000 });
    assert.equal(await screen.text(), "Something went wrong: no such column: description");
    await app.screenshot("shell-load-error");
    assert.deepEqual(await navLabels(app.session), VIEWS.map(([, label]) => label));
    await (await app.session.findAll(".sidebar .nav-item"))[2].click();
    await waitActive(app.session, "Projects", { titled: false });
    await app.session.press(Keys.CONTROL, "5");
    await waitActive(app.session, "Activity", { titled: false });
    assert.equal((await app.session.findAll(".main h1")).length, 0);
    assert.equal((await app.session.findAll(".main .empty.error")).length, 1);
  });

  test("Try again runs the first load again and, once it succeeds, shows the views", async () => {
    await app.sql("ALTER TABLE time_entries ADD COLUMN description TEXT NOT NULL DEFAULT ''");
    await (await app.session.waitForText(".main .empty.error button", "Try again")).click();
    await app.session.waitForText(".main h1", "Activity");
    assert.equal((await app.session.findAll(".main .empty.error")).length, 0);
  });
});
