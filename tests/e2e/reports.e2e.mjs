// The reports view in the real application, on a seeded database: every
// range shows what the core's statistics give for it, the charts are drawn,
// the CSV export writes the chosen file with the core's rows, and the
// printable report is written and opened.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { launchApp, waitUntil } from "./lib/index.mjs";

const DAY = 86_400_000;

function formatDuration(seconds) {
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return h > 0 ? `${h}h ${m}m` : `${m}m`;
}

const pad = (n) => String(n).padStart(2, "0");
const dayKey = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const midnight = (d, back = 0) => new Date(d.getFullYear(), d.getMonth(), d.getDate() - back);
const endOfDay = (d) => new Date(d.getFullYear(), d.getMonth(), d.getDate(), 23, 59, 59, 999);

// The local bounds of each range, as the view computes them.
function rangeBounds(key, now, custom) {
  const to = key === "custom" ? endOfDay(custom.to) : endOfDay(now);
  const from = {
    week: () => midnight(now, (now.getDay() + 6) % 7),
    month: () => new Date(now.getFullYear(), now.getMonth(), 1),
    last7: () => midnight(now, 6),
    last30: () => midnight(now, 29),
    custom: () => midnight(custom.from),
  }[key]();
  return { from, to };
}

function daysOf({ from, to }, now) {
  const limit = Math.min(to.getTime(), now.getTime());
  const out = [];
  for (let d = midnight(from); d.getTime() <= limit; d = new Date(d.getFullYear(), d.getMonth(), d.getDate() + 1)) {
    out.push(dayKey(d));
  }
  return out;
}

// Entries over the last six weeks, some across midnight, and one today.
function seedEntries(now, ids) {
  const list = [];
  for (let k = 1; k <= 42; k++) {
    if (k % 5 === 3) continue;
    const day = midnight(now, k);
    const start = new Date(day.getTime() + (8 + (k % 4)) * 3_600_000 + (k % 3) * 900_000);
    const minutes = 35 + ((k * 17) % 110);
    list.push({
      projectId: ids[k % ids.length],
      description: k % 4 === 0 ? "Design review" : "Build",
      start: start.toISOString(),
      end: new Date(start.getTime() + minutes * 60_000).toISOString(),
      billable: k % 6 !== 0,
      tags: k % 3 === 0 ? "client,urgent" : "",
    });
    if (k % 7 === 2) {
      // 22:30 to 01:10, split over two days.
      const late = new Date(day.getTime() + 22.5 * 3_600_000);
      list.push({ projectId: null, description: "Late fix", start: late.toISOString(), end: new Date(late.getTime() + 160 * 60_000).toISOString(), billable: true, tags: "" });
    }
  }
  // From the start of the local day, so it is today's at any hour (soon
  // after midnight it ends later today) and never split across midnight.
  const t = midnight(now);
  list.push({ projectId: ids[0], description: "Today", start: t.toISOString(), end: new Date(t.getTime() + 45 * 60_000).toISOString(), billable: true, tags: "" });
  return list;
}

async function setInput(app, css, value) {
  await app.session.execute(
    `const el = document.querySelector(arguments[0]);
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[1]);
     el.dispatchEvent(new Event('input', { bubbles: true }));`,
    css,
    value,
  );
}

// The opener would hand the document to the desktop's browser; the page's
// call is answered here instead and the path recorded in window.__opened.
async function recordOpener(app) {
  return app.session.execute(`
    const real = window.webkit.messageHandlers.bc;
    window.__opened = [];
    const stand = { postMessage(m) {
      const msg = JSON.parse(m);
      if (msg.k === "svc" && msg.op === "opener.open_path") {
        window.__opened.push(msg.args.path);
        return Promise.resolve(JSON.stringify({ ok: null }));
      }
      return real.postMessage(m);
    } };
    try { Object.defineProperty(window.webkit.messageHandlers, "bc", { value: stand, configurable: true }); } catch (e) {}
    if (window.webkit.messageHandlers.bc !== stand) {
      try { Object.defineProperty(window, "webkit", { value: { messageHandlers: { bc: stand } }, configurable: true }); } catch (e) {}
    }
    return window.webkit.messageHandlers.bc === stand;`);
}

async function texts(app, css) {
  return app.session.execute(`return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)`, css);
}

describe("reports view", { timeout: 240000 }, () => {
  let app;
  let now;
  const custom = {};
  before(async () => {
    now = new Date();
    custom.from = midnight(now, 20);
    custom.to = midnight(now, 9);
    app = await launchApp({
      name: "reports",
      seed: async ({ invoke }) => {
        const projects = await invoke([
          { cmd: "create_project", args: { input: { name: "Vantrell redesign", client: "Acme", color: "#6366f1", hourly_rate: 120, budget_hours: null, budget_period: null, archived: false } } },
          { cmd: "create_project", args: { input: { name: "Internal", client: null, color: "#10b981", hourly_rate: null, budget_hours: null, budget_period: null, archived: false } } },
          { cmd: "create_project", args: { input: { name: "Support", client: "Beta Ltd", color: "#f59e0b", hourly_rate: 80, budget_hours: null, budget_period: null, archived: false } } },
        ]);
        const ids = projects.map((p) => p.id);
        await invoke(seedEntries(now, ids).map((args) => ({ cmd: "create_entry", args })));
      },
      // Amounts and dates in the formats the assertions expect.
      env: { LANG: "en_US.UTF-8", LC_ALL: "en_US.UTF-8" },
      ready: ".sidebar",
    });
    const nav = await app.session.findAll(".nav-item");
    await nav[3].click();
    await app.session.waitFor(".reports-view .report-hero");
  });
  after(async () => {
    await app?.close();
  });

  for (const [key, label] of [["week", "This week"], ["month", "This month"], ["last7", "Last 7 days"], ["last30", "Last 30 days"], ["custom", "Custom"]]) {
    test(`"${label}" shows the core's totals and draws every chart`, async () => {
      const tabs = await app.session.findAll(".range-tab");
      for (const tab of tabs) if ((await tab.text()) === label) await tab.click();
      if (key === "custom") {
        await app.session.waitFor('input[aria-label="From"]');
        await setInput(app, 'input[aria-label="From"]', dayKey(custom.from));
        await setInput(app, 'input[aria-label="To"]', dayKey(custom.to));
      }
      await app.session.waitForText(".hero-label", `Tracked · ${label.toLowerCase()}`);

      const bounds = rangeBounds(key, now, custom);
      const totals = await app.invoke("daily_totals", { from: bounds.from.toISOString(), to: bounds.to.toISOString() });
      const total = totals.reduce((s, t) => s + t.seconds, 0);
      assert.ok(total > 0, "the seed gives every range some time");
      await waitUntil(async () => (await texts(app, ".hero-value"))[0] === formatDuration(total), {
        message: `the total ${formatDuration(total)} for ${key}`,
      });

      const days = daysOf(bounds, now);
      const byDay = new Map(totals.map((t) => [t.day, t.seconds]));
      const columns = await texts(app, ".stack-col-value");
      assert.deepEqual(columns, days.map((d) => (byDay.get(d) ? formatDuration(byDay.get(d)) : "")));

      const drawn = await app.session.execute(`return {
        ring: document.querySelectorAll('.ring-wrap .ring-progress').length,
        spokes: document.querySelectorAll('.dial-wrap line').length,
        slices: document.querySelectorAll('.donut-wrap .donut-slice').length,
        bars: document.querySelectorAll('.bar-list .bar-row').length,
        weeks: document.querySelectorAll('.heatmap-week').length,
        cells: document.querySelectorAll('.heatmap-week .heat-cell:not(.empty):not(.heat-0)').length,
        insights: document.querySelectorAll('.insights .insight').length,
        records: document.querySelectorAll('.record-tile').length,
      }`);
      assert.equal(drawn.ring, 1);
      assert.equal(drawn.spokes, 24);
      assert.ok(drawn.slices >= 1 && drawn.slices <= 7, `slices ${drawn.slices}`);
      assert.ok(drawn.bars >= 1);
      assert.equal(drawn.weeks, 53);
      assert.ok(drawn.cells >= 30, `heat cells ${drawn.cells}`);
      assert.ok(drawn.insights >= 2);
      assert.equal(drawn.records, 5);
      await app.screenshot(`reports-${key}`);
      if (key === "last30") {
        // The lower sections too, scrolled into view one screen at a time.
        for (const part of [1, 2]) {
          await app.session.execute("const m = document.querySelector('.main'); m.scrollTop = m.clientHeight * arguments[0];", part);
          await new Promise((r) => setTimeout(r, 300));
          await app.screenshot(`reports-${key}-${part}`);
        }
        await app.session.execute("document.querySelector('.main').scrollTop = 0;");
      }
    });
  }

  test("the records are the core's all-time figures", async () => {
    const stats = await app.invoke("all_time_stats");
    const labels = await texts(app, ".record-label");
    const values = await texts(app, ".record-value");
    assert.equal(values[0], formatDuration(stats.best_day.seconds));
    assert.equal(values[1], formatDuration(stats.best_week.seconds));
    assert.equal(values[2], formatDuration(stats.longest_session_seconds));
    assert.equal(values[3], `${stats.longest_streak_days} day${stats.longest_streak_days === 1 ? "" : "s"}`);
    assert.match(labels[4], new RegExp(`^all-time · ${stats.active_days} active days$`));
  });

  test("CSV export writes the chosen file with the core's rows", async () => {
    const tabs = await app.session.findAll(".range-tab");
    await tabs[3].click(); // Last 30 days
    await app.session.waitForText(".hero-label", "Tracked · last 30 days");
    const chosen = path.join(app.home, "out", "thirty.csv");
    fs.mkdirSync(path.dirname(chosen), { recursive: true });
    app.setDialogs({ save: chosen });
    const buttons = await app.session.findAll(".head-tools .btn");
    await buttons[0].click();
    await waitUntil(() => fs.existsSync(chosen) && fs.statSync(chosen).size > 0, { message: "the CSV file" });

    const asked = app.dialogRequests().filter((r) => r.op === "dialog.save").at(-1);
    assert.deepEqual(asked.args, { defaultPath: "brindlecove-last30.csv", filters: [{ name: "CSV", extensions: ["csv"] }] });

    const bounds = rangeBounds("last30", now, custom);
    const reference = path.join(app.home, "out", "reference.csv");
    await app.invoke("export_csv", { path: reference, from: bounds.from.toISOString(), to: bounds.to.toISOString() });
    const got = fs.readFileSync(chosen, "utf8");
    assert.equal(got, fs.readFileSync(reference, "utf8"));
    assert.ok(got.split("\n").length > 20);
    assert.match(got, /^Date,Start,End,Project,Client,Description,Tags,Billable,Hours,Amount\n/);
  });

  test("a cancelled save dialog writes nothing", async () => {
    app.setDialogs({ save: null });
    const before = fs.readdirSync(path.join(app.home, "out")).sort();
    const buttons = await app.session.findAll(".head-tools .btn");
    await buttons[0].click();
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(fs.readdirSync(path.join(app.home, "out")).sort(), before);
    assert.equal(await buttons[0].enabled(), true);
  });

  test("the printable report is written and opened", async () => {
    const report = path.join(app.cacheHome, "com.brindlecove.app", "brindlecove-report.html");
    assert.equal(await recordOpener(app), true, "the opener call can be answered by the test");
    const buttons = await app.session.findAll(".head-tools .btn");
    await buttons[1].click();
    await waitUntil(() => fs.existsSync(report), { message: "the report document" });
    const html = fs.readFileSync(report, "utf8");
    assert.match(html, /Brindlecove — Time Report/);
    assert.match(html, /Vantrell redesign/);
    const opened = await waitUntil(async () => {
      const list = await app.session.execute("return window.__opened");
      return list.length ? list : null;
    }, { message: "the opener to get the report" });
    assert.deepEqual(opened, [report]);
    assert.equal(await app.session.execute("return document.querySelectorAll('.toast.error').length"), 0);
  });
});
