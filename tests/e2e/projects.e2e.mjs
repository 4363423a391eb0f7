// Projects view in the real application: create, edit, archive and delete a
// project, each checked in the database.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

// Replaces the text of a field as a user would: select all, then type.
async function retype(app, css, text) {
  const el = await app.session.waitFor(css);
  await app.session.click(el);
  await app.session.press(Keys.CONTROL, "a");
  await app.session.press(Keys.BACKSPACE);
  if (text) await app.session.type(text);
}

async function clickButton(app, scope, label) {
  const el = await app.session.waitForText(`${scope} button`, label);
  await app.session.click(el);
}

// Text as the DOM holds it: WebDriver's visible-text reading skips the
// ellipsis-clipped name lines.
function waitForContent(app, css, text) {
  return waitUntil(
    () => app.session.execute("return [...document.querySelectorAll(arguments[0])].some((e) => e.textContent.includes(arguments[1]))", css, text),
    { message: `${css} showing ${text}` },
  );
}

async function rowMain(app, name) {
  const i = await app.session.execute(
    "return [...document.querySelectorAll('.project-main')].findIndex((e) => e.querySelector('.project-name').textContent === arguments[0])",
    name,
  );
  assert.ok(i >= 0, `no row for ${name}`);
  return (await app.session.findAll(".project-main"))[i];
}

async function projectRow(app, name) {
  return app.sql(
    `SELECT name, client, color, hourly_rate, budget_hours, budget_period, archived FROM projects WHERE name = '${name}'`,
  );
}

describe("projects view", { timeout: 180000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({ name: "projects", ready: ".sidebar" });
    await app.session.waitGone(".main > .empty");
    await app.session.press(Keys.CONTROL, "3");
    await app.session.waitForText(".view-head h1", "Projects");
  });
  after(async () => {
    await app?.close();
  });

  test("a project is created with rate and monthly budget", async () => {
    await clickButton(app, ".view-head", "New project");
    await app.session.waitFor(".project-modal");
    await app.session.type("Website redesign");
    await retype(app, 'input[placeholder="e.g. Vantrell Inc."]', "Vantrell Inc.");
    await app.session.click(await app.session.find('.swatch[aria-label="#10b981"]'));
    await retype(app, 'input[placeholder="e.g. 85"]', "Infinity");
    await clickButton(app, ".project-modal", "Save");
    await app.session.waitForText(".project-modal .form-error", "Hourly rate must be a positive number.");
    await retype(app, 'input[placeholder="e.g. 85"]', "85");
    await retype(app, 'input[placeholder="e.g. 20"]', "20");
    await app.screenshot("projects-editor");
    await clickButton(app, ".project-modal", "Save");
    await app.session.waitGone(".project-modal");
    await waitForContent(app, ".project-list .project-name", "Website redesign");
    assert.deepEqual(await projectRow(app, "Website redesign"), [
      {
        name: "Website redesign",
        client: "Vantrell Inc.",
        color: "#10b981",
        hourly_rate: 85,
        budget_hours: 20,
        budget_period: "month",
        archived: 0,
      },
    ]);
    const rates = await app.session.execute("return [...document.querySelectorAll('.project-rate')].map((e) => e.textContent)");
    assert.ok(rates.includes("85/hr"), rates.join(","));
  });

  test("tracked time fills the budget meter", async () => {
    const [p] = await app.sql("SELECT id FROM projects WHERE name = 'Website redesign'");
    const now = Date.now();
    // Within this month whatever the day: 17 hours ending now, clipped by the month start at worst.
    const monthStart = new Date(new Date().getFullYear(), new Date().getMonth(), 1).getTime();
    const start = Math.max(monthStart, now - 17 * 3600_000);
    await app.invoke("create_entry", {
      projectId: p.id,
      description: "build",
      start: new Date(start).toISOString(),
      end: new Date(now).toISOString(),
      billable: true,
      tags: "",
    });
    await app.emit("timer-changed");
    await waitForContent(app, ".budget-line .budget-text", "/ 20h this month");
    await app.screenshot("projects-meter");
  });

  test("editing archives the project and changes its rate", async () => {
    await app.session.click(await rowMain(app, "Website redesign"));
    await app.session.waitForText(".project-modal h2", "Edit project");
    await retype(app, 'input[placeholder="e.g. 85"]', "90.5");
    await app.session.click(await app.session.waitForText(".project-modal .field-check", "Archived"));
    await clickButton(app, ".project-modal", "Save");
    await app.session.waitGone(".project-modal");
    await waitForContent(app, ".project-list.archived .project-name", "Website redesign");
    await waitForContent(app, ".projects-view .section-title", "Archived");
    const [row] = await projectRow(app, "Website redesign");
    assert.equal(row.archived, 1);
    assert.equal(row.hourly_rate, 90.5);
    assert.equal(row.budget_hours, 20);
    await app.screenshot("projects-archived");
  });

  test("deleting after the confirmation keeps the entries, detached", async () => {
    const [p] = await app.sql("SELECT id FROM projects WHERE name = 'Website redesign'");
    app.setDialogs({ message: true });
    await app.session.click(await app.session.find('.project-list.archived button[aria-label="Delete"]'));
    await app.session.waitGone(".project-list.archived");
    const asked = app.dialogRequests().filter((d) => d.op === "dialog.message").map((d) => d.args.message);
    assert.deepEqual(asked, [
      'Delete "Website redesign"? Its time entries are kept but detached from any project.',
    ]);
    assert.deepEqual(await app.sql(`SELECT id FROM projects WHERE id = '${p.id}'`), []);
    assert.deepEqual(await app.sql("SELECT project_id, description FROM time_entries"), [
      { project_id: null, description: "build" },
    ]);
  });
});
