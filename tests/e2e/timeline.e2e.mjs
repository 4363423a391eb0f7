// The timeline view driven with real pointer input: drags that create,
// move and resize entries, zoom by buttons and keys, and a calendar file's
// events beside the entries.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

// The page and this file read local times in the same zone.
const ZONE = "America/New_York";
process.env.TZ = ZONE;

const today = new Date();
const at = (h, m = 0) => new Date(today.getFullYear(), today.getMonth(), today.getDate(), h, m);
const pad = (n) => String(n).padStart(2, "0");
const icsLocal = (d) =>
  `${d.getFullYear()}${pad(d.getMonth() + 1)}${pad(d.getDate())}T${pad(d.getHours())}${pad(d.getMinutes())}00`;

const SEED = [
  {
    cmd: "create_project",
    args: { input: { name: "Acme", client: null, color: "#22aa88", hourly_rate: null, budget_hours: null, budget_period: null, archived: false } },
  },
];

describe("timeline", { timeout: 240000 }, () => {
  let app;
  let s;
  let reviewId;

  const rows = (where) => app.sql(`SELECT id, description, start, "end" FROM time_entries WHERE ${where}`);
  const dbUntil = (where, message) =>
    waitUntil(async () => {
      const r = await rows(where);
      return r.length === 1 ? r[0] : null;
    }, { message });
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
  const factor = async () => (await s.find(".zoom-level")).text();

  // Scrolls so that minute m is near the top of the visible canvas and
  // gives a function from minutes to viewport points over empty space.
  const canvasAt = async (minute) => {
    const geo = await s.execute(`
      const wrap = document.querySelector(".tl-wrap");
      const content = document.querySelector(".tl-content");
      const pph = content.getBoundingClientRect().height / 24;
      wrap.scrollTop = Math.max(0, arguments[0] / 60 * pph - 40);
      const r = content.getBoundingClientRect();
      return { top: r.top, left: r.left, width: r.width, pph };`, minute);
    return (m, xFrac = 0.5) => ({ x: geo.left + geo.width * xFrac, y: geo.top + (m / 60) * geo.pph + 1 });
  };

  const openTimeline = async () => {
    await s.press(Keys.CONTROL, "2");
    await s.waitFor(".tl-content");
  };

  before(async () => {
    app = await launchApp({
      name: "timeline",
      seed: async ({ invoke }) => {
        await invoke(SEED);
        await invoke([
          { cmd: "create_entry", args: { projectId: null, description: "Review", start: at(10).toISOString(), end: at(11).toISOString() } },
        ]);
      },
      env: { TZ: ZONE },
      ready: ".sidebar",
    });
    s = app.session;
    [{ id: reviewId }] = await rows("description = 'Review'");
    await openTimeline();
  });
  after(async () => {
    await app?.close();
  });

  test("+ and − zoom, by buttons and keys", async () => {
    assert.equal(await factor(), "1×");
    const out = await s.find(".icon-btn[title='Zoom out (−)']");
    assert.equal(await out.enabled(), false);
    await (await s.find(".icon-btn[title='Zoom in (+)']")).click();
    await waitUntil(async () => (await factor()) === "2×", { message: "factor 2" });
    const centre = () =>
      s.execute(`
        const wrap = document.querySelector(".tl-wrap");
        const pph = document.querySelector(".tl-content").getBoundingClientRect().height / 24;
        return ((wrap.scrollTop + wrap.clientHeight / 2) / pph) * 60;`);
    await s.execute("document.querySelector('.tl-wrap').scrollTop = 700");
    const before = await centre();
    await s.press("=");
    await waitUntil(async () => (await factor()) === "4×", { message: "factor 4" });
    assert.ok(Math.abs((await centre()) - before) < 1, "the centre minute stays");
    const h = await s.execute("return document.querySelector('.tl-content').getBoundingClientRect().height");
    assert.equal(h, 24 * 224);
    await (await s.find(".icon-btn[title='Zoom out (−)']")).click();
    await waitUntil(async () => (await factor()) === "2×", { message: "factor 2 again" });
    await s.press("-");
    await s.press("+");
    await waitUntil(async () => (await factor()) === "2×", { message: "factor 2 after - and +" });
    await app.screenshot("timeline-zoom-2x");
  });

  test("dragging over empty space creates an entry through the editor", async () => {
    const p = await canvasAt(14 * 60);
    await s.drag(p(14 * 60, 0.6), p(15 * 60 + 30, 0.6), { steps: 10, duration: 300 });
    await s.waitFor(".modal-overlay .modal");
    await (await s.find(".modal input[placeholder='What did you work on?']")).sendKeys("Drawn");
    await app.screenshot("timeline-create-editor");
    await (await waitText(".modal-actions .btn.primary", "Save")).click();
    await s.waitGone(".modal-overlay");
    const drawn = await dbUntil("description = 'Drawn'", "the drawn entry");
    assert.equal(drawn.start, at(14).toISOString());
    assert.equal(drawn.end, at(15, 30).toISOString());
    await waitText(".tl-block .tl-block-desc", "Drawn");
  });

  test("dragging a block moves it by whole steps", async () => {
    const p = await canvasAt(10 * 60);
    await s.drag(p(10 * 60 + 30), p(10 * 60 + 45), { steps: 6, duration: 300 });
    const moved = await dbUntil(`id = '${reviewId}' AND start = '${at(10, 15).toISOString()}'`, "the moved entry");
    assert.equal(moved.end, at(11, 15).toISOString());
    assert.equal(await s.execute("return document.querySelector('.modal-overlay')"), null);
  });

  test("dragging a block's bottom edge resizes it", async () => {
    const p = await canvasAt(10 * 60);
    const strip = await s.execute(`
      const r = document.querySelector('[data-entry-id="${reviewId}"] .tl-resize').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`);
    await s.drag(strip, { x: strip.x, y: p(12 * 60).y }, { steps: 8, duration: 300 });
    const resized = await dbUntil(`id = '${reviewId}' AND "end" = '${at(12).toISOString()}'`, "the resized entry");
    assert.equal(resized.start, at(10, 15).toISOString());
    await app.screenshotBothSizes("timeline-blocks");
  });

  test("a calendar file's events show beside the entries", async () => {
    const ics = path.join(app.home, "work.ics");
    fs.writeFileSync(
      ics,
      [
        "BEGIN:VCALENDAR",
        "VERSION:2.0",
        "BEGIN:VEVENT",
        `DTSTART:${icsLocal(at(16))}`,
        `DTEND:${icsLocal(at(17))}`,
        "SUMMARY:Planning <b>sync</b>",
        "END:VEVENT",
        "END:VCALENDAR",
        "",
      ].join("\r\n"),
    );
    await s.execute(
      "localStorage.setItem('brindlecove.settings', JSON.stringify({ ...JSON.parse(localStorage.getItem('brindlecove.settings') ?? '{}'), calendarPath: arguments[0] }))",
      ics,
    );
    await app.restart({ ready: ".sidebar" });
    s = app.session;
    await openTimeline();
    const ev = await waitText(".tl-event .tl-event-title", "Planning <b>sync</b>");
    assert.ok(ev);
    assert.equal(await s.execute("return document.querySelector('.tl-event b')"), null);
    assert.ok((await s.findAll(".tl-block")).length >= 2);
    // At 16:00, on the stored zoom of 2× (112 px per hour).
    assert.equal(await factor(), "2×");
    const offset = await s.execute(
      "return document.querySelector('.tl-event').getBoundingClientRect().top - document.querySelector('.tl-content').getBoundingClientRect().top",
    );
    assert.equal(Math.round(offset), 16 * 112);
    await canvasAt(13 * 60);
    await app.screenshot("timeline-calendar");
  });
});
