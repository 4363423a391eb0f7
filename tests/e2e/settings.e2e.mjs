// The settings view, the update banner and the idle prompt in the real
// application: sections and switches, imports through the scripted open
// dialog, an update offer walked to its installation, and discarding the
// time the user was away.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { launchApp, sqlQuote, waitUntil } from "./lib/index.mjs";

const SECTIONS = [
  "Automatic activity tracking",
  "Auto-assignment rules",
  "Idle detection",
  "Long-running timer nudge",
  "Updates",
  "Daily review",
  "Focus sessions",
  "Calendar overlay",
  "Weekly focus goal",
  "Business profile",
  "Sync across devices",
  "Backup",
  "Import data",
  "Privacy",
];

const OFFER = {
  rid: 1,
  version: "0.27.0",
  currentVersion: "0.26.1",
  date: "2026-12-01T00:00:00Z",
  body: "Faster reports.\n<b>not markup</b>",
  rawJson: "{}",
};

async function openSettings(session) {
  const items = await session.findAll(".sidebar .nav-item");
  await items[7].click();
  await session.waitForText(".main h1", "Settings");
}

// The check box whose row reads `label`.
async function checkbox(session, label) {
  for (const row of await session.findAll(".settings-view .field-check")) {
    if ((await row.text()).includes(label)) return row.find("input");
  }
  throw new Error(`no check box ${label}`);
}

async function sectionTitled(session, title) {
  for (const s of await session.findAll(".settings-view .report-block")) {
    if ((await (await s.find(".section-title")).text()) === title) return s;
  }
  throw new Error(`no section ${title}`);
}

// The texts the page asked to confirm; the scripted shell answers OK.
const confirmations = (app) =>
  app.dialogRequests().filter((d) => d.op === "dialog.message").map((d) => d.args);

describe("settings view and update banner", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({
      name: "settings",
      update: { check: OFFER, install: { total: 10485760, chunks: [1048576, 524288, 8912896], error: null } },
      ready: ".sidebar",
    });
  });
  after(() => app?.close());

  test("the update banner offers the new version and walks to the installed state", async () => {
    const banner = await app.session.waitForText(".update-banner", "Brindlecove 0.27.0 is available",
                                                 { timeout: 20000 });
    assert.equal(await banner.attribute("role"), "status");
    assert.equal(await (await banner.find(".update-notes")).text(), "Faster reports.\n<b>not markup</b>");
    assert.equal((await banner.findAll(".update-notes b")).length, 0);
    await app.screenshot("update-banner-offer");
    const button = await app.session.waitForText(".update-actions .btn", "Update now");
    await button.click();
    await app.session.waitForText(".update-title", "Update installed. Restart to finish.");
    await app.session.waitForText(".update-actions .btn", "Restart now");
    await app.screenshot("update-banner-ready");
    (await app.session.find('.update-actions [title="Not now"]')).click();
    await app.session.waitGone(".update-banner");
  });

  test("every section is reachable; the tracking switches reach the database", async () => {
    await openSettings(app.session);
    const titles = await Promise.all(
      (await app.session.findAll(".settings-view .section-title")).map((t) => t.text()));
    assert.deepEqual(titles, SECTIONS);
    for (const [i, title] of SECTIONS.entries()) {
      const section = await sectionTitled(app.session, title);
      await app.session.execute("arguments[0].scrollIntoView({block: 'start'})", section);
      assert.ok(await section.displayed(), `${title} is shown`);
      if (i % 4 === 0) await app.screenshot(`settings-${i}`);
    }
    await app.screenshot("settings-end");
    await app.session.execute("document.querySelector('.main').scrollTop = 0");

    assert.equal(await app.invoke("get_auto_tracking", {}), false);
    const domain = await checkbox(app.session, "Also record the active browser tab's");
    assert.equal(await domain.enabled(), false);
    await (await checkbox(app.session, "Automatically record foreground app usage")).click();
    await waitUntil(async () => (await app.invoke("get_auto_tracking", {})) === true,
                    { message: "automatic tracking on" });
    await waitUntil(async () => await domain.enabled(), { message: "the domain box enabled" });
    await domain.click();
    await waitUntil(async () => (await app.invoke("get_browser_detail", {})) === true,
                    { message: "browser detail on" });
    const meta = await app.sql("SELECT key, value FROM meta WHERE key IN ('auto_tracking', 'browser_detail') ORDER BY key");
    assert.deepEqual(meta, [{ key: "auto_tracking", value: "on" }, { key: "browser_detail", value: "on" }]);

    await (await checkbox(app.session, "Automatically record foreground app usage")).click();
    await waitUntil(async () => (await app.invoke("get_auto_tracking", {})) === false,
                    { message: "automatic tracking off" });
    assert.equal(await domain.enabled(), true, "the domain box can still be turned off");
  });

  test("Check for updates asks the updater and says so", async () => {
    app.setUpdate({ check: null });
    const button = await app.session.waitForText(".settings-view .btn", "Check for updates");
    await button.click();
    await app.session.waitForText(".toaster .toast", "You're on the latest version.");
    await app.session.waitForText(".settings-view .settings-version", "Brindlecove v0.26.1");
  });

  test("a CSV file and an .ics file chosen in the open dialog are imported", async () => {
    const csv = path.join(app.home, "toggl.csv");
    fs.writeFileSync(csv, [
      "User,Email,Client,Project,Task,Description,Billable,Start date,Start time,End date,End time,Duration,Tags",
      "Ann,ann@example.com,Acme,Website,,Hero pass,Yes,2024-03-04,09:15:00,2024-03-04,10:45:00,01:30:00,",
      "Ann,ann@example.com,Acme,Website,,Footer,No,2024-03-05,13:00:00,2024-03-05,14:00:00,01:00:00,",
      "",
    ].join("\n"));
    const ics = path.join(app.home, "work.ics");
    fs.writeFileSync(ics, [
      "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//e2e//EN",
      "BEGIN:VEVENT", "UID:e2e-1@test", "DTSTART:20240306T100000Z", "DTEND:20240306T110000Z",
      "SUMMARY:Design review", "END:VEVENT", "END:VCALENDAR", "",
    ].join("\r\n"));

    app.setDialogs({ open: csv });
    await (await app.session.waitForText(".settings-view .btn", "Import CSV")).click();
    await app.session.waitForText(".toaster .toast", /Imported 2 entries, 1 new projects from \S+\./);
    assert.deepEqual(confirmations(app).at(-1), {
      message: "Import will add time entries and may create projects to this device. Continue?",
      kind: "warning", buttons: "okcancel",
    });
    const csvRows = await app.sql("SELECT description FROM time_entries ORDER BY start");
    assert.deepEqual(csvRows.map((r) => r.description), ["Hero pass", "Footer"]);

    app.setDialogs({ open: ics });
    await (await app.session.waitForText(".settings-view .btn", "Import calendar (.ics)")).click();
    await app.session.waitForText(".toaster .toast", /Imported 1 entries from \S+\./);
    assert.equal(confirmations(app).at(-1).message, "Import will add time entries to this device. Continue?");
    const icsRows = await app.sql(`SELECT description, start, "end" FROM time_entries WHERE description = 'Design review'`);
    assert.deepEqual(icsRows, [{ description: "Design review", start: "2024-03-06T10:00:00.000Z", end: "2024-03-06T11:00:00.000Z" }]);

    const opens = app.dialogRequests().filter((d) => d.op === "dialog.open");
    assert.deepEqual(opens.slice(-2).map((d) => d.args.filters), [
      [{ name: "CSV", extensions: ["csv"] }],
      [{ name: "Calendar", extensions: ["ics"] }],
    ]);
    await app.screenshot("settings-imported");
  });
});

// The X server's idle time is the only clock here: WebDriver's input goes to
// the page, not through the X server, so xdotool stands in for the user.
const xInput = () => execFileSync("xdotool", ["mousemove_relative", "--", "1", "1"]);

describe("idle prompt", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({ name: "settings-idle", ready: ".sidebar" });
  });
  after(() => app?.close());

  test("Discard ends the running entry where the idle time began", async () => {
    await openSettings(app.session);
    const field = await app.session.waitFor(".settings-view input[type=number]");
    await field.clear();
    await field.sendKeys("1");
    await waitUntil(async () => (await app.session.execute(
      "return JSON.parse(localStorage.getItem('brindlecove.settings') || '{}').idleThresholdMin")) === 1,
      { message: "the threshold stored" });

    await app.session.execute("document.activeElement.blur()");  // "s" is a shortcut, not a digit
    await app.session.press("s");
    await app.session.waitForText(".toaster .toast", "Timer running");
    const [running] = await waitUntil(async () => {
      const rows = await app.sql(`SELECT id, start FROM time_entries WHERE "end" IS NULL`);
      return rows.length === 1 ? rows : null;
    }, { message: "a running entry" });

    await new Promise((r) => setTimeout(r, 2000));
    xInput();
    const leftAt = Date.now();
    const idle = await waitUntil(async () => {
      const s = await app.invoke("get_idle_seconds", {});
      return s >= 66 ? s : null;
    }, { timeout: 120000, interval: 2000, message: "66 s without input" });
    assert.ok(idle >= 66);
    xInput();

    // Its text is read once shown: the dialog rises from transparent, and
    // the driver reads no text of an element while it cannot be seen.
    const dialog = await app.session.waitForText(".idle-modal", /You were away/, { timeout: 20000 });
    assert.match(await (await dialog.find(".idle-body")).text(),
                 /^No activity for 1m \(since .+\) while the timer kept running\. Keep that time, or discard it\?$/);
    await app.screenshot("idle-prompt");
    await (await app.session.waitForText(".idle-modal .btn", "Discard idle time")).click();
    await app.session.waitGone(".idle-modal");

    const [stored] = await waitUntil(async () => {
      const rows = await app.sql(`SELECT start, "end" FROM time_entries WHERE id = ${sqlQuote(running.id)}`);
      return rows[0]?.end ? rows : null;
    }, { message: "the entry ended" });
    assert.equal(stored.start, running.start);
    const end = Date.parse(stored.end);
    assert.ok(end > Date.parse(running.start), "the entry ends after its start");
    assert.ok(Math.abs(end - leftAt) < 3000, `ends where the idle time began (${stored.end})`);
  });
});
