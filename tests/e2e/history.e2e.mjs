// The window over a long history, over rows it cannot read, and when the
// reload after a write fails: older days are read from the core, one bad
// row never blanks the window, and a stored write is stored once.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const ZONE = "America/New_York";
process.env.TZ = ZONE;

const pad = (n) => String(n).padStart(2, "0");
const dayKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const today = new Date();
// A local time `back` calendar days before today.
const daysBack = (back, h = 0, m = 0) => new Date(today.getFullYear(), today.getMonth(), today.getDate() - back, h, m);
const endOfDay = (d) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999);

function formatDuration(seconds) {
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}

const entry = (description, start, end) => ({
  cmd: "create_entry",
  args: { projectId: null, description, start: start.toISOString(), end: end.toISOString() },
});

// Sets a field as typing would, until the page has taken the value (a
// field set in the same moment as a redraw of its view is drawn back).
async function setInput(app, css, value) {
  await waitUntil(() =>
    app.session.execute(
      `const el = document.querySelector(arguments[0]);
       if (el.value === arguments[1]) return true;
       Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[1]);
       el.dispatchEvent(new Event('input', { bubbles: true }));
       return false;`,
      css,
      value,
    ), { message: `${css} taking ${value}` });
}

const hasText = (app, css, text) =>
  app.session.execute("return [...document.querySelectorAll(arguments[0])].some((e) => e.textContent.includes(arguments[1]))", css, text);
const waitContent = (app, css, text) => waitUntil(() => hasText(app, css, text), { message: `${css} showing ${text}` });
const count = async (app, where) => (await app.sql(`SELECT count(*) AS n FROM time_entries WHERE ${where}`))[0].n;

describe("a history past the store's 90 days", { timeout: 240000 }, () => {
  let app;
  let s;

  before(async () => {
    app = await launchApp({
      name: "history-old",
      seed: [
        entry("Old audit", daysBack(120, 10), daysBack(120, 13)),
        entry("Older still", daysBack(121, 9), daysBack(121, 10, 30)),
        entry("Recent", daysBack(1, 9), daysBack(1, 10)),
      ],
      env: { TZ: ZONE },
      ready: ".sidebar",
    });
    s = app.session;
  });
  after(() => app?.close());

  test("the timeline shows a day 120 days back, also just after an entry was made there", async () => {
    await s.press(Keys.CONTROL, "2");
    await s.waitFor(".tl-content");
    await s.execute(`const b = document.querySelector("[title='Previous day']"); for (let i = 0; i < 119; i++) b.click();`);
    await s.click(await s.find("[title='Previous day']"));
    await waitContent(app, ".tl-block .tl-block-desc", "Old audit");

    const geo = await s.execute(`
      const wrap = document.querySelector(".tl-wrap");
      const content = document.querySelector(".tl-content");
      const pph = content.getBoundingClientRect().height / 24;
      wrap.scrollTop = Math.max(0, 15 * pph - 40);
      const r = content.getBoundingClientRect();
      return { top: r.top, left: r.left, width: r.width, pph };`);
    const p = (min) => ({ x: geo.left + geo.width * 0.6, y: geo.top + (min / 60) * geo.pph + 1 });
    await s.drag(p(15 * 60), p(16 * 60), { steps: 10, duration: 300 });
    await s.waitFor(".modal-overlay .modal");
    await (await s.find(".modal input[placeholder='What did you work on?']")).sendKeys("Drawn long ago");
    await (await s.waitForText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    await waitContent(app, ".tl-block .tl-block-desc", "Drawn long ago");
    assert.equal(await count(app, `description = 'Drawn long ago' AND start = '${daysBack(120, 15).toISOString()}'`), 1);
    await app.screenshot("history-timeline-120-days-back");
  });

  test("a custom reports range including it counts what daily_totals counts", async () => {
    await s.press(Keys.CONTROL, "4");
    await s.click(await s.waitForText("[role='tab']", "Custom"));
    await s.waitFor('input[aria-label="From"]');
    const from = daysBack(130);
    const to = daysBack(100);
    await setInput(app, 'input[aria-label="From"]', dayKey(from));
    await setInput(app, 'input[aria-label="To"]', dayKey(to));
    const totals = await app.invoke("daily_totals", { from: from.toISOString(), to: endOfDay(to).toISOString() });
    const total = totals.reduce((sum, t) => sum + t.seconds, 0);
    assert.equal(total, (3 + 1.5 + 1) * 3600, "the seed and the drawn entry");
    await waitUntil(async () => (await (await s.find(".hero-value")).text()) === formatDuration(total), {
      message: `the total ${formatDuration(total)}`,
    });
    await app.screenshot("history-reports-custom-range");
  });
});

// Answers of this size do not fit a message reply and are fetched by the
// page from the path the reply names.
describe("a window of entries larger than a reply", { timeout: 240000 }, () => {
  const N = 2000;
  const words = "a description long enough that two thousand entries make a large answer ".repeat(2);
  let app;
  let s;

  before(async () => {
    const newest = daysBack(1, 18);
    app = await launchApp({
      name: "history-large-window",
      // One entry every 40 minutes back from yesterday evening: 55 days, all
      // inside the store's window.
      seed: async ({ invoke, sql }) => {
        await invoke([entry("Made through the core", daysBack(1, 19), daysBack(1, 20))]);
        await sql(
        `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ${N - 1})
         INSERT INTO time_entries (id, description, start, "end", created_at)
         SELECT printf('large-%04d', i), 'Entry ' || i || ' ' || '${words}',
                strftime('%Y-%m-%dT%H:%M:%fZ', '${newest.toISOString()}', '-' || (i * 40) || ' minutes'),
                strftime('%Y-%m-%dT%H:%M:%fZ', '${newest.toISOString()}', '-' || (i * 40 - 30) || ' minutes'),
                '${newest.toISOString()}'
         FROM n`,
        );
      },
      env: { TZ: ZONE },
      ready: ".sidebar",
    });
    s = app.session;
  });
  after(() => app?.close());

  test("the first load arrives whole and a reload after an event too", async () => {
    await s.waitForText(".view-head h1", "Timer");
    await waitContent(app, ".entry-row", "Entry 0 a description");
    assert.equal((await s.findAll(".view-failed")).length, 0);
    const from = daysBack(90).toISOString();
    const to = daysBack(-1).toISOString();
    const listed = await app.invoke("list_entries", { from, to });
    assert.equal(listed.length, N + 1);
    assert.ok(JSON.stringify(listed).length > 256 * 1024, "the answer is one that is fetched");
    // A change made elsewhere reloads the whole window through the same path.
    await app.sql("UPDATE time_entries SET description = 'Renamed elsewhere' WHERE id = 'large-0000'");
    await app.emit("timer-changed");
    await waitContent(app, ".entry-row", "Renamed elsewhere");
    assert.equal((await s.findAll(".view-failed")).length, 0);
  });

  test("the window's days older than the first frame's three weeks come in after it", async () => {
    await waitUntil(async () => {
      await s.execute("const m = document.querySelector('.main'); m.scrollTop = m.scrollHeight;");
      return hasText(app, ".entry-row", `Entry ${N - 1} a description`);
    }, { message: "the window's oldest entry drawn at the end of the list" });
    const old = await s.execute("return document.querySelectorAll('.entry-row').length");
    assert.equal(old, N + 1);
  });
});

describe("rows the window cannot read", { timeout: 240000 }, () => {
  let app;
  let s;

  before(async () => {
    app = await launchApp({
      name: "history-bad-rows",
      seed: async ({ invoke, sql }) => {
        await invoke([entry("Good row", daysBack(1, 9), daysBack(1, 10))]);
        const start = daysBack(1, 11).toISOString();
        await sql(
          `INSERT INTO time_entries (id, description, start, "end", created_at) VALUES
             ('bad-end', 'Broken end', '${start}', 'garbage', '${start}'),
             ('bad-date', 'Impossible end', '${start}', '2024-13-45T99:99:99.000Z', '${start}')`,
        );
      },
      env: { TZ: ZONE },
      ready: ".sidebar",
    });
    s = app.session;
  });
  after(() => app?.close());

  test("an unreadable end leaves the sidebar and the other entries", async () => {
    await s.waitForText(".view-head h1", "Timer");
    await waitContent(app, ".entry-row", "Good row");
    await waitContent(app, ".entry-row", "Broken end");
    assert.equal((await s.findAll(".sidebar .nav-item")).length, 8);
    assert.equal((await s.findAll(".view-failed")).length, 0);
    await app.screenshot("history-bad-row-timer");
    for (const [key, heading] of [["2", "Timeline"], ["4", "Reports"], ["1", "Timer"]]) {
      await s.press(Keys.CONTROL, key);
      await s.waitForText(".view-head h1", heading);
      assert.equal((await s.findAll(".view-failed")).length, 0, `${heading} drew`);
    }
  });

  test("the palette with 2500000000h offers and adds the one-hour worst case", async () => {
    await s.press(Keys.CONTROL, "k");
    await s.waitFor(".palette input, .modal-overlay input");
    await s.type("2500000000h");
    await waitContent(app, ".pal-add .pal-label", "Add entry — 2500000000h");
    await app.screenshot("history-palette-huge-duration");
    await s.press(Keys.ENTER);
    await s.waitForText(".toast", "Added 1h 0m");
    assert.equal(await count(app, "description = '2500000000h'"), 1);
    assert.equal((await s.findAll(".sidebar .nav-item")).length, 8);
  });
});

describe("an entry whose stored end cannot be read, in the editor", { timeout: 240000 }, () => {
  let app;
  let s;
  const started = daysBack(1, 11);
  const localForm = (d) =>
    `${dayKey(d)}T${pad(d.getHours())}:${pad(d.getMinutes())}`;

  before(async () => {
    app = await launchApp({
      name: "history-bad-end-editor",
      seed: async ({ invoke, sql }) => {
        // The user's real timer, running since the start of today.
        await invoke([{ cmd: "create_entry", args: { projectId: null, description: "Real timer", start: daysBack(0).toISOString(), end: null } }]);
        const start = started.toISOString();
        await sql(
          `INSERT INTO time_entries (id, description, start, "end", created_at) VALUES
             ('bad-end', 'Broken end', '${start}', 'garbage', '${start}')`,
        );
      },
      env: { TZ: ZONE },
      ready: ".sidebar",
    });
    s = app.session;
  });
  after(() => app?.close());

  const stored = async () => (await app.sql(`SELECT id, start, "end" FROM time_entries ORDER BY id`));

  test("it says the end cannot be read, and Enter saves nothing and stops no timer", async () => {
    await waitContent(app, ".entry-row", "Broken end");
    await s.waitFor(".timer-bar.running");
    const before = await stored();
    const rows = await s.findAll(".entry-row .entry-main");
    let opened = false;
    for (const r of rows) {
      if ((await r.text()).includes("Broken end")) {
        await r.click();
        opened = true;
        break;
      }
    }
    assert.ok(opened, "the broken row was there to open");
    await s.waitFor(".modal-overlay .entry-editor");
    await s.waitForText(".entry-editor .field-hint.unreadable", "(stored time cannot be read)");
    assert.equal((await s.findAll(".entry-editor .field-hint:not(.unreadable)")).length, 0, "no (empty = running)");
    await app.screenshotBothSizes("history-bad-end-editor");

    // Enter in the focused description field, nothing changed.
    await s.press(Keys.ENTER);
    await s.waitForText(".entry-editor .form-error", "The stored end time cannot be read. Enter an end time.");
    assert.deepEqual(await stored(), before, "nothing was written");
    assert.equal(await count(app, `"end" IS NULL AND description = 'Real timer'`), 1, "the real timer runs on");
    await app.screenshot("history-bad-end-editor-refused");

    // A time given in its place is saved, and the real timer still runs.
    const end = new Date(started.getTime() + 45 * 60_000);
    await setInput(app, ".entry-editor .field-row .field:nth-child(2) input", localForm(end));
    await (await s.waitForText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    await waitUntil(async () => (await app.sql(`SELECT "end" FROM time_entries WHERE id = 'bad-end'`))[0].end === end.toISOString(),
                    { message: "the given end stored" });
    assert.equal(await count(app, `"end" IS NULL`), 1);
    assert.equal(await count(app, `"end" IS NULL AND description = 'Real timer'`), 1);
  });
});

describe("a write whose reload fails", { timeout: 240000 }, () => {
  let app;
  let s;
  const SAID = "Saved, but the list could not be reloaded: database is locked";

  before(async () => {
    app = await launchApp({ name: "history-reload-fails", env: { TZ: ZONE }, ready: ".sidebar" });
    s = app.session;
  });
  after(() => app?.close());

  test("the entry editor stores once and shows the entry without reading the list again", async () => {
    await s.click(await s.waitForText(".head-tools .btn", "Manual"));
    await s.waitFor(".modal-overlay .modal");
    await (await s.find(".modal input[placeholder='What did you work on?']")).sendKeys("Stored once");
    app.failCommands({ list_entries: "database is locked" });
    await (await s.waitForText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    await waitContent(app, ".entry-row", "Stored once");
    assert.equal((await s.findAll(".toast")).length, 0, "no failure said");
    app.failCommands({});
    assert.equal(await count(app, "description = 'Stored once'"), 1);
    await app.screenshot("history-reload-failed-entry");
  });

  test("the project editor stores once, closes and says so", async () => {
    await s.press(Keys.CONTROL, "3");
    await s.click(await s.waitForText(".view-head button", "New project"));
    await s.waitFor(".modal-overlay .modal");
    await (await s.find(".modal input[placeholder='e.g. Website redesign']")).sendKeys("Solo");
    app.failCommands({ list_projects: "database is locked" });
    await (await s.waitForText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    await s.waitForText(".toast", SAID);
    app.failCommands({});
    assert.equal((await app.sql("SELECT count(*) AS n FROM projects WHERE name = 'Solo'"))[0].n, 1);
  });
});
