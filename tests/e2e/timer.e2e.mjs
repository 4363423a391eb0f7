// The timer view, the entry editor, quick add with the command palette and
// the heads-up panel, driven in the real application and checked in its
// database.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Keys, launchApp, paths, waitUntil } from "./lib/index.mjs";

// The page and this file read local times in the same zone.
const ZONE = "America/New_York";
process.env.TZ = ZONE;

const projectInput = (name, client = null, archived = false) => ({
  input: { name, client, color: "#6366f1", hourly_rate: null, budget_hours: null, budget_period: null, archived },
});

const SEED = [
  { cmd: "create_project", args: projectInput("Ads") },
  { cmd: "create_project", args: projectInput("Support", "Kestrel") },
  { cmd: "create_project", args: projectInput("Website", "Kestrel") },
  { cmd: "create_project", args: projectInput("Old", null, true) },
];

// Sets a form control's value the way typing would, so the page's own
// change handling runs (date-time and select controls take no typed keys
// reliably under automation).
const SET_VALUE = `
  const [el, value] = arguments;
  const proto = el instanceof HTMLSelectElement ? HTMLSelectElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(proto, "value").set.call(el, value);
  el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? "change" : "input", { bubbles: true }));`;

const pad = (n) => String(n).padStart(2, "0");
const localForm = (d) =>
  `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}T${pad(d.getHours())}:${pad(d.getMinutes())}`;

describe("timer, editor, palette and heads-up panel", { timeout: 240000 }, () => {
  let app;
  let s;
  let ids;

  const control = (command) => app.control(command);

  const rows = (where = "1=1") =>
    app.sql(`SELECT id, project_id, description, start, "end", billable, tags FROM time_entries WHERE ${where} ORDER BY start`);
  const setValue = async (css, value) => s.execute(SET_VALUE, await s.find(css), value);
  // The first element of css whose text holds text. Read from the page, not
  // through WebDriver's visible text, which leaves out text inside clipped
  // (overflow: hidden) single-line boxes.
  const waitText = (css, text) =>
    waitUntil(
      () =>
        s.execute(
          "return [...document.querySelectorAll(arguments[0])].find((e) => e.textContent.includes(arguments[1])) ?? null",
          css,
          text,
        ),
      { message: `${css} showing ${text}` },
    );
  const dbUntil = (where, count, message) =>
    waitUntil(async () => {
      const r = await rows(where);
      return r.length === count ? r : null;
    }, { message });

  before(async () => {
    app = await launchApp({
      name: "timer",
      seed: SEED,
      env: { TZ: ZONE },
      ready: ".timer-bar",
    });
    s = app.session;
    const projects = await app.sql("SELECT id, name FROM projects");
    ids = Object.fromEntries(projects.map((p) => [p.name, p.id]));
  });
  after(async () => {
    await app?.close();
  });

  test("the empty timer view welcomes", async () => {
    await waitText(".welcome", "Your time, kept close");
    await app.screenshot("timer-empty");
  });

  test("start from the bar, stop, resume from a day group", async () => {
    await (await s.find(".timer-desc")).sendKeys("Write release notes");
    await setValue(".timer-bar .project-select select", ids.Website);
    await (await s.find(".timer-btn.start")).click();
    await s.waitFor(".timer-bar.running");
    const [started] = await dbUntil(`"end" IS NULL`, 1, "the running entry");
    assert.equal(started.description, "Write release notes");
    assert.equal(started.project_id, ids.Website);
    await waitText(".entry-row.running .entry-desc", "Write release notes");
    await app.screenshot("timer-running");

    await (await s.find(".timer-btn.stop")).click();
    await s.waitGone(".timer-bar.running");
    await dbUntil(`"end" IS NOT NULL`, 1, "the stopped entry");
    assert.equal(await (await s.find(".timer-desc")).property("value"), "");

    await (await s.find(".day-group .entry-row .icon-btn[title=Resume]")).click();
    const [resumed] = await dbUntil(`"end" IS NULL`, 1, "the resumed entry");
    assert.notEqual(resumed.id, started.id);
    assert.equal(resumed.description, "Write release notes");
    assert.equal(resumed.project_id, ids.Website);
    await s.waitFor(".timer-bar.running");
    assert.equal(await (await s.find(".timer-desc")).property("value"), "Write release notes");

    await (await s.find(".timer-btn.stop")).click();
    await dbUntil(`"end" IS NULL`, 0, "no running entry");
    await s.waitGone(".timer-bar.running");
  });

  test("add a manual entry, edit it, delete it", async () => {
    const day = new Date();
    day.setDate(day.getDate() - 1);
    const start = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 9, 0);
    const end = new Date(day.getFullYear(), day.getMonth(), day.getDate(), 10, 15);

    const manual = await waitText(".head-tools .btn", "Manual");
    await manual.click();
    await s.waitFor(".modal-overlay .modal");
    await (await s.find(".modal input[placeholder='What did you work on?']")).sendKeys("Plan the quarter");
    await setValue(".modal .project-select select", ids.Ads);
    const times = await s.findAll(".modal input[type=datetime-local]");
    await s.execute(SET_VALUE, times[0], localForm(start));
    await s.execute(SET_VALUE, times[1], localForm(end));
    await (await s.find(".modal input[placeholder='meetings, design, admin']")).sendKeys("planning, #Admin");
    await app.screenshot("editor-add");
    await (await waitText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    const [added] = await dbUntil(`description = 'Plan the quarter'`, 1, "the manual entry");
    assert.equal(added.project_id, ids.Ads);
    assert.equal(added.start, start.toISOString());
    assert.equal(added.end, end.toISOString());
    assert.equal(added.billable, 1);
    assert.equal(added.tags, "planning,Admin");
    await waitText(".day-label", "Yesterday");

    await (await waitText(".entry-main", "Plan the quarter")).click();
    await waitText(".modal h2", "Edit entry");
    await setValue(".modal input[placeholder='What did you work on?']", "Plan the year");
    await (await s.find(".modal .field-check input")).click();
    await (await waitText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    const [edited] = await dbUntil(`id = '${added.id}' AND description = 'Plan the year'`, 1, "the edited entry");
    assert.equal(edited.billable, 0);
    assert.equal(edited.start, added.start);
    assert.equal(edited.end, added.end);
    await waitText(".entry-row .nb-chip", "non-billable");

    await (await waitText(".entry-main", "Plan the year")).click();
    await (await waitText(".modal-actions .btn", "Delete")).click();
    await s.waitGone(".modal-overlay");
    await dbUntil(`id = '${added.id}'`, 0, "the entry deleted");
  });

  test("quick add reads a typed line into the entry it describes", async () => {
    await s.press(Keys.CONTROL, "k");
    const field = await s.waitFor(".palette .pal-input");
    await field.sendKeys("2h Kestrel redesign yesterday 2pm #design");
    await waitText(".pal-item.pal-add.selected .pal-label", "Add entry — redesign");
    await app.screenshot("palette-quick-add");
    await s.press(Keys.ENTER);
    await s.waitGone(".palette");
    const [entry] = await dbUntil(`description = 'redesign'`, 1, "the quick-added entry");
    const y = new Date();
    y.setDate(y.getDate() - 1);
    assert.equal(entry.project_id, ids.Support);
    assert.equal(entry.tags, "design");
    assert.equal(entry.billable, 1);
    assert.equal(entry.start, new Date(y.getFullYear(), y.getMonth(), y.getDate(), 14, 0).toISOString());
    assert.equal(entry.end, new Date(y.getFullYear(), y.getMonth(), y.getDate(), 16, 0).toISOString());
    await waitText(".toast", "Added 2h 0m on Support");
  });

  test("Ctrl+K opens the palette and a view can be chosen from it", async () => {
    await s.press(Keys.CONTROL, "k");
    const field = await s.waitFor(".palette .pal-input");
    await field.sendKeys("projects");
    await waitText(".pal-item .pal-label", "Go to Projects");
    await s.press(Keys.DOWN);
    await waitText(".pal-item.selected .pal-label", "Go to Projects");
    await s.press(Keys.ENTER);
    await s.waitGone(".palette");
    await waitText(".nav-item.active", "Projects");
    assert.deepEqual(await rows(`description = 'projects'`), []);
    await (await waitText(".nav-item", "Timer")).click();
    await s.waitFor(".timer-bar");
  });

  // No system tray runs in the test session, so the tray icon cannot be
  // clicked; the test application makes the very call the icon's click makes.
  test("the heads-up panel shows the running timer, and stopping it there updates main", async () => {
    await (await s.find(".timer-desc")).sendKeys("Review pull requests");
    await setValue(".timer-bar .project-select select", ids.Support);
    await (await s.find(".timer-btn.start")).click();
    await dbUntil(`"end" IS NULL`, 1, "the running entry");
    await s.waitFor(".timer-bar.running");

    await app.inHud(async () => {
      assert.equal(await s.execute("return window.__BC_LABEL__"), "hud");
      await waitText(".hud-running .hud-running-desc", "Review pull requests");
      await waitText(".hud-running .hud-running-proj", "Support");
      assert.match(await (await s.find(".hud-clock")).text(), /^\d{2}:\d{2}:\d{2}$/);
      await waitText(".hud-recents", "Write release notes");
      fs.mkdirSync(paths.screenshots, { recursive: true });
      await control(`snapshot hud ${path.join(paths.screenshots, "hud-running.png")}`);
      await (await s.find(".hud-stop")).click();
      await s.waitFor(".hud-start-blank");
    });
    await dbUntil(`"end" IS NULL`, 0, "no running entry after the stop in the panel");
    await s.waitGone(".timer-bar.running");
    // A stop elsewhere leaves the bar's text, so Start begins the same work.
    assert.equal(await (await s.find(".timer-desc")).property("value"), "Review pull requests");
    await app.screenshot("timer-after-hud-stop");
  });
});
