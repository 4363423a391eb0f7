// Speed of a view switch in the real application, not part of the test run:
// with 90 days of entries (30 a day), the time from Ctrl+4 to the reports
// drawn with their figures (range total, streak, records) and from Ctrl+1 to
// the timer view's streak drawn, against the bare round trips of the same
// figures' commands and one frame, measured side by side.
//   bash scripts/e2e.sh tests/e2e/view_switch.bench.mjs
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp, waitUntil } from "./lib/index.mjs";

const DAYS = 90;
const PER_DAY = 30;
const ROUNDS = 10;

function seedEntries() {
  const entries = [];
  const now = new Date();
  for (let d = 1; d <= DAYS; d++) {
    for (let i = 0; i < PER_DAY; i++) {
      const start = new Date(now.getFullYear(), now.getMonth(), now.getDate() - d, 7, i * 20);
      const end = new Date(start.getTime() + 15 * 60_000);
      entries.push({ project_id: null, description: `work ${d}-${i}`, start: start.toISOString(), end: end.toISOString() });
    }
  }
  return [{ cmd: "create_entries", args: { entries } }];
}

const MEASURE = `
  const [rounds, done] = arguments;
  const post = (name, args) =>
    window.webkit.messageHandlers.bc.postMessage(JSON.stringify({ k: "cmd", name, args }))
      .then((r) => { const v = JSON.parse(r); if ("err" in v) throw v.err; return v.ok; });
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const until = (test) => new Promise((resolve) => {
    if (test()) return resolve();
    const o = new MutationObserver(() => { if (test()) { o.disconnect(); resolve(); } });
    o.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  });
  const press = (key) => window.dispatchEvent(new KeyboardEvent("keydown", { key, ctrlKey: true, bubbles: true, cancelable: true }));
  const heading = () => document.querySelector(".view-head h1")?.textContent;
  const reportsDrawn = () => {
    if (heading() !== "Reports") return false;
    const values = [...document.querySelectorAll(".hero-value")].map((e) => e.textContent);
    return values.length > 0 && !values.some((v) => v.includes("…")) && document.body.textContent.includes("all-time ·");
  };
  const timerDrawn = () => {
    if (heading() !== "Timer") return false;
    const v = document.querySelectorAll(".today-tile-value")[2];
    return v && !v.textContent.includes("…");
  };
  const day = (n) => { const d = new Date(); d.setDate(d.getDate() + n); return d.toISOString(); };
  (async () => {
    const reports = [], timer = [], bareReports = [], bareTimer = [], frames = [];
    for (let i = 0; i < rounds; i++) {
      let t = performance.now();
      press("4");
      await until(reportsDrawn);
      await frame();
      reports.push(performance.now() - t);
      t = performance.now();
      press("1");
      await until(timerDrawn);
      await frame();
      timer.push(performance.now() - t);
      await frame();
      t = performance.now();
      await frame();
      frames.push(performance.now() - t);
      t = performance.now();
      await Promise.all([post("daily_totals", { from: day(-371), to: day(1) }), post("all_time_stats", {})]);
      bareReports.push(performance.now() - t);
      t = performance.now();
      await post("daily_totals", { from: day(-372), to: day(1) });
      bareTimer.push(performance.now() - t);
    }
    done({ reports, timer, bareReports, bareTimer, frames });
  })().catch((e) => done({ error: String(e) }));`;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

let app;
before(async () => {
  app = await launchApp({ name: "view-switch-bench", seed: seedEntries(), env: { JSC_useConcurrentGC: "0" } });
  await waitUntil(() => app.session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
    timeout: 120000,
    message: "the entry window drawn",
  });
}, { timeout: 180000 });
after(async () => {
  await app?.close();
});

test("a view switch draws the view's figures", { timeout: 600000 }, async () => {
  const r = await app.session.executeAsync(MEASURE, ROUNDS);
  assert.ok(!r.error, r.error);
  const f = (xs) => median(xs).toFixed(1);
  console.log(`reports: switch to figures drawn median ${f(r.reports)} ms (first ${r.reports[0].toFixed(0)}), bare commands ${f(r.bareReports)} ms`);
  console.log(`timer: switch to streak drawn median ${f(r.timer)} ms (first ${r.timer[0].toFixed(0)}), bare commands ${f(r.bareTimer)} ms`);
  console.log(`one idle frame median ${f(r.frames)} ms`);
});
