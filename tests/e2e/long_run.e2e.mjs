// Two years with time on every day: the day streak counts the whole run in
// the timer's tile and the reports' hero, as the records do; the year
// heatmap opens at the current week at the smallest width; the bar lists of
// reports, activity and team draw every track at one length; the timer bar
// shows its project's whole name, a long client's too, at every width.
// Screenshots at 1120 × 800 and 840 × 600.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const ZONE = "America/St_Johns";
process.env.TZ = ZONE;

const DAYS = 730;
const RUN = `${DAYS + 1} days`;
const PROJECTS = [
  // "Northwind · Website redesign": 28 characters.
  { name: "Website redesign", client: "Northwind", color: "#6366f1", hourly_rate: 95 },
  // A client of 40 characters.
  { name: "Website", client: "Northwind Traders International Holdings", color: "#ec4899", hourly_rate: null },
  { name: "Internal", client: null, color: "#10b981", hourly_rate: null },
];
const dayBack = (n) => {
  const d = new Date();
  return new Date(d.getFullYear(), d.getMonth(), d.getDate() - n);
};
const at = (day, h, m = 0) => new Date(day.getFullYear(), day.getMonth(), day.getDate(), h, m);
const q = (v) => (v === null ? "NULL" : `'${String(v).replace(/'/g, "''")}'`);

let ids = [];
async function seed({ invoke, sql, dataHome }) {
  ids = (
    await invoke(PROJECTS.map((p) => ({ cmd: "create_project", args: { input: { ...p, budget_hours: null, budget_period: null, archived: false } } })))
  ).map((p) => p.id);
  // One entry each day, early, of a length that varies with the project;
  // today's in its first minute, so nothing lies ahead of now at any hour.
  const rows = [];
  for (let k = DAYS; k >= 0; k--) {
    const day = dayBack(k);
    const p = k % 3;
    const start = k === 0 ? at(day, 0) : at(day, 8);
    const minutes = k === 0 ? 1 : [150, 60, 20][p];
    const end = new Date(start.getTime() + minutes * 60_000);
    rows.push(`(${q(`e${k}`)}, ${q(ids[p])}, 'Work', ${q(start.toISOString())}, ${q(end.toISOString())}, 1, '', ${q(start.toISOString())})`);
  }
  await sql(`INSERT INTO time_entries (id, project_id, description, start, "end", billable, tags, created_at) VALUES ${rows.join(",")};`);
  await invoke([{ cmd: "start_timer", args: { projectId: ids[0], description: "" } }]);

  // Today's activity: apps of different lengths.
  const midnight = dayBack(0);
  const segs = [["Firefox", 0, 50], ["Visual Studio Code", 50, 30], ["Terminal", 80, 4]].map(([app, from, len], i) => {
    const s = new Date(midnight.getTime() + from * 60_000).toISOString();
    const e = new Date(midnight.getTime() + (from + len) * 60_000).toISOString();
    return `('s${i}', ${q(app)}, NULL, ${q(s)}, ${q(e)}, ${q(s)})`;
  });
  await sql(`INSERT INTO activity_segments (id, app, detail, start, "end", created_at) VALUES ${segs.join(",")};`);

  // A teammate's last two months: the user's own, exported and imported back.
  const from = dayBack(60).toISOString();
  const file = path.join(dataHome, "Maya.bcteam");
  await invoke([
    { cmd: "export_team_timesheet", args: { path: file, member: "Maya Okafor", from, to: dayBack(0).toISOString() } },
    { cmd: "import_team_timesheet", args: { path: file } },
  ]);
}

describe("a two-year run of days", { timeout: 600000 }, () => {
  let app;
  let s;
  before(async () => {
    app = await launchApp({ name: "long-run", seed, env: { TZ: ZONE, LANG: "en_US.UTF-8", LC_ALL: "en_US.UTF-8" }, ready: ".timer-bar" });
    s = app.session;
  });
  after(() => app?.close());

  const resize = async (width, height) => {
    await s.cmd("POST", "/window/rect", { width, height });
    await waitUntil(async () => {
      const size = await s.execute("return [window.innerWidth, window.innerHeight]");
      return size[0] === width && size[1] === height;
    }, { message: `the window at ${width} × ${height}` });
  };
  const frames = () =>
    s.executeAsync("const done = arguments[0]; document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(1))));");
  const text = (css) => s.execute("const el = document.querySelector(arguments[0]); return el ? el.textContent : null;", css);
  const view = async (key, ready) => {
    await s.press(Keys.CONTROL, key);
    await s.waitFor(ready, { timeout: 20000 });
    await frames();
    // Past the bars' easing.
    await new Promise((r) => setTimeout(r, 700));
  };

  test("the streak is the whole run in the timer's tile and the reports' hero, as in the records", async () => {
    await waitUntil(async () => (await text(".today-tile:nth-child(3) .today-tile-value")) === RUN, {
      timeout: 20000,
      message: `the timer tile at ${RUN}`,
    });
    await view("4", ".reports-view .record-tiles");
    await waitUntil(async () => (await text(".report-hero"))?.includes(RUN), { timeout: 20000, message: `the hero at ${RUN}` });
    assert.match(await text(".record-tiles"), new RegExp(`${RUN}longest streak`));
    assert.match(await text(".insights"), new RegExp(`${RUN} in a row`));
  });

  for (const [width, height] of [[1120, 800], [840, 600]]) {
    test(`${width} × ${height}: the heatmap shows the current week`, async () => {
      await resize(width, height);
      await view("4", ".reports-view .heatmap");
      await s.execute("document.querySelector('.heatmap').scrollIntoView({ block: 'center' })");
      await frames();
      const seen = await s.execute(`
        const box = document.querySelector(".heatmap-scroll").getBoundingClientRect();
        const weeks = [...document.querySelectorAll(".heatmap-week")];
        const last = weeks[weeks.length - 1].getBoundingClientRect();
        const shown = weeks.filter((w) => { const r = w.getBoundingClientRect(); return r.left >= box.left - 0.5 && r.right <= box.right + 0.5; });
        return { lastInside: last.left >= box.left - 0.5 && last.right <= box.right + 0.5, shown: shown.length };`);
      assert.ok(seen.lastInside, `${width}: the current week is in view`);
      assert.ok(seen.shown >= 20, `${width}: ${seen.shown} weeks in view`);
      await app.screenshot(`long-run-reports-heatmap-${width}x${height}`);
    });

    test(`${width} × ${height}: every track of a bar list has one length, and a longer time draws a longer bar`, async () => {
      await resize(width, height);
      const lists = [
        ["4", "reports", ".reports-view .by-project .bar-row"],
        ["5", "activity", ".activity-view .bar-row"],
        ["7", "team", ".team-view .bar-row"],
      ];
      for (const [key, name, ready] of lists) {
        await view(key, ready);
        if (name === "reports") {
          // Every project has time in a month.
          await s.execute("[...document.querySelectorAll('.range-tab')].find((t) => t.textContent === 'Last 30 days').click()");
          await frames();
          await new Promise((r) => setTimeout(r, 700));
        }
        await s.execute("document.querySelector('.main .bar-list').scrollIntoView({ block: 'center' })");
        await frames();
        await app.screenshot(`long-run-${name}-bars-${width}x${height}`);
        const rows = await s.execute(`
          const minutes = (t) => { const m = /^(?:(\\d+)h )?(\\d+)m/.exec(t.trim()); return m ? Number(m[1] || 0) * 60 + Number(m[2]) : NaN; };
          return [...document.querySelector(".main .bar-list").querySelectorAll(".bar-row")].map((r) => ({
            track: r.querySelector(".bar-track").getBoundingClientRect().width,
            fill: r.querySelector(".bar-fill").getBoundingClientRect().width,
            right: r.querySelector(".bar-value").getBoundingClientRect().right,
            minutes: minutes(r.querySelector(".bar-value").textContent),
            text: r.querySelector(".bar-value").textContent,
          }));`);
        assert.ok(rows.length >= 3, `${name}: ${rows.length} rows`);
        const tracks = rows.map((r) => Math.round(r.track));
        assert.equal(new Set(tracks).size, 1, `${name} at ${width}: tracks ${tracks}`);
        const rights = rows.map((r) => Math.round(r.right));
        assert.equal(new Set(rights).size, 1, `${name} at ${width}: values end at ${rights}`);
        for (const a of rows) {
          for (const b of rows) {
            if (a.minutes > b.minutes) assert.ok(a.fill >= b.fill - 0.5, `${name} at ${width}: ${a.text} draws ${a.fill} px, ${b.text} ${b.fill} px`);
          }
        }
      }
    });
  }

  test("the timer bar shows the whole project name, a long client's too, at every width from 840 up", async () => {
    await s.press(Keys.CONTROL, "1");
    await s.waitFor(".timer-view .timer-bar");
    const cases = [
      [ids[0], "Northwind · Website redesign"],
      [ids[1], "Northwind Traders International Holdings · Website"],
    ];
    for (const [projectId, label] of cases) {
      await app.invoke("start_timer", { projectId, description: "Homepage copy" });
      await app.emit("timer-changed");
      await waitUntil(async () => (await s.execute("return document.querySelector('.timer-bar select').selectedOptions[0].text")) === label, {
        message: `the bar on ${label}`,
      });
      for (const width of [840, 880, 960, 1040, 1120, 1280, 1440]) {
        await resize(width, width === 840 ? 600 : 800);
        await frames();
        const bar = await s.execute(`
          const bar = document.querySelector(".timer-bar");
          const select = bar.querySelector("select");
          const cs = getComputedStyle(select);
          const ctx = document.createElement("canvas").getContext("2d");
          ctx.font = cs.font;
          const need = ctx.measureText(select.selectedOptions[0].text).width + parseFloat(cs.paddingLeft) + parseFloat(cs.paddingRight);
          const b = bar.getBoundingClientRect();
          const inside = [...bar.querySelectorAll("input, select, button, .timer-clock")].every((el) => {
            const r = el.getBoundingClientRect();
            return r.left >= b.left - 0.5 && r.right <= b.right + 0.5;
          });
          return { width: select.clientWidth, need: Math.ceil(need), desc: bar.querySelector(".timer-desc").getBoundingClientRect().width, inside };`);
        assert.ok(bar.width + 1 >= bar.need, `${width}: "${label}" needs ${bar.need} px, has ${bar.width}`);
        assert.ok(bar.desc >= 240, `${width}: the description is ${bar.desc} px wide`);
        assert.ok(bar.inside, `${width}: every control inside the bar`);
        if (width === 840 || width === 1120) await app.screenshot(`long-run-timer-bar-${projectId === ids[0] ? "28" : "long-client"}-${width}`);
      }
    }
    await resize(1120, 800);
  });

  test("a key pressed while the first frame waits for its data is not lost", async (t) => {
    // Whether the key beats the first frame is the machine's timing, not the
    // product's: try a few launches, and say so where none was early enough.
    for (let attempt = 0; attempt < 5; attempt++) {
      await app.restart({ ready: null });
      s = app.session;
      const early = await s.execute("return document.querySelector('.sidebar') === null");
      await s.press(Keys.CONTROL, "3");
      await s.waitFor(".projects-view", { timeout: 20000 });
      await waitUntil(async () => (await text(".nav-item.active"))?.includes("Projects"), { message: "Projects chosen" });
      if (early) return;
    }
    t.skip("the first frame was drawn before a key could be pressed in five launches");
  });
});

