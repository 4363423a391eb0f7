// Speed of the timer view in the real application, not part of the test
// run: with 90 days of entries (30 a day) loaded, the time from a start or a
// stop in the page to the timer view redrawn (the bar and the list's
// running row both changed), against the command's bare round trip plus one
// frame, measured side by side. The goal is at most 1.5x. Also printed: the
// bare round trips a reload of the window would cost (the command, then the
// running entry and the entry window together), and the bridge calls and
// answer bytes the page made per start/stop.
//   bash scripts/e2e.sh tests/e2e/timer_redraw.bench.mjs
import { after, before, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp, waitUntil } from "./lib/index.mjs";

const DAYS = 90;
const PER_DAY = 30;
const ROUNDS = 8;
const GOAL = 1.5;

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

// Runs in the page. Clicks Start and Stop in turn and waits for the view's
// next frame after the bar changed; then makes the bare calls the store makes.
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
  const bar = () => document.querySelector(".timer-bar");
  const listRuns = () => document.querySelector(".entry-row.running") !== null;
  const handler = window.webkit.messageHandlers.bc;
  const counted = { calls: 0, bytes: 0, names: {} };
  if (!handler.__counted) {
    const send = handler.postMessage.bind(handler);
    handler.postMessage = (m) => {
      const c = window.__bcCount;
      const p = send(m);
      if (!c) return p;
      c.calls++;
      const sent = JSON.parse(m);
      const name = sent.name ?? sent.k;
      c.names[name] = (c.names[name] || 0) + 1;
      return p.then((r) => { c.bytes += r.length; return r; });
    };
    handler.__counted = true;
  }
  const window90 = () => {
    const now = new Date();
    const from = new Date(now); from.setDate(from.getDate() - 90);
    const to = new Date(now); to.setDate(to.getDate() + 1);
    return { from: from.toISOString(), to: to.toISOString() };
  };
  (async () => {
    const page = [];
    const bare = [];
    const cmd = [];
    const frames = [];
    const dom = [];
    for (let i = 0; i < rounds; i++) {
      window.__bcCount = counted;
      let t = performance.now();
      document.querySelector(".timer-btn.start").click();
      await until(() => bar().classList.contains("running") && listRuns());
      dom.push(performance.now() - t);
      await frame();
      page.push(performance.now() - t);
      t = performance.now();
      document.querySelector(".timer-btn.stop").click();
      await until(() => !bar().classList.contains("running") && !listRuns());
      dom.push(performance.now() - t);
      await frame();
      page.push(performance.now() - t);
      // The figures' answers that follow the redraw.
      await new Promise((r) => setTimeout(r, 300));
      window.__bcCount = null;

      t = performance.now();
      const started = await post("start_timer", { projectId: null, description: "" });
      await Promise.all([post("get_running_entry", {}), post("list_entries", window90())]);
      bare.push(performance.now() - t);
      t = performance.now();
      await post("stop_timer", { id: started.id });
      await Promise.all([post("get_running_entry", {}), post("list_entries", window90())]);
      bare.push(performance.now() - t);
      await frame();
      t = performance.now();
      await frame();
      frames.push(performance.now() - t);
      t = performance.now();
      const again = await post("start_timer", { projectId: null, description: "" });
      cmd.push(performance.now() - t);
      t = performance.now();
      await post("stop_timer", { id: again.id });
      cmd.push(performance.now() - t);
    }
    done({ page, bare, cmd, frames, dom, counted, rows: document.querySelectorAll(".entry-row").length });
  })().catch((e) => done({ error: String(e) }));`;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.floor(s.length / 2)];
};

let app;
before(async () => {
  // Without this the shell's process stalls in the script engine's concurrent
  // collector on the first answers of this size (the page never loads).
  app = await launchApp({
    name: "timer-redraw-bench",
    seed: seedEntries(),
    env: { JSC_useConcurrentGC: "0" },
  });
  await waitUntil(() => app.session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
    timeout: 120000,
    message: "the entry window drawn",
  });
}, { timeout: 180000 });
after(async () => {
  await app?.close();
});

test("a start or stop redraws the timer view within 1.5x the command and one frame", { timeout: 600000 }, async () => {
  const r = { page: [], bare: [], cmd: [], frames: [], rows: 0, calls: 0, bytes: 0, names: {} };
  for (let i = 0; i < ROUNDS; i++) {
    const one = await app.session.executeAsync(MEASURE, 1);
    assert.ok(!one.error, one.error);
    r.page.push(...one.page);
    r.bare.push(...one.bare);
    r.cmd.push(...one.cmd);
    r.frames.push(...one.frames);
    r.startDom = [...(r.startDom ?? []), one.dom[0]];
    r.stopDom = [...(r.stopDom ?? []), one.dom[1]];
    r.startPage = [...(r.startPage ?? []), one.page[0]];
    r.stopPage = [...(r.stopPage ?? []), one.page[1]];
    r.rows = one.rows;
    r.calls += one.counted.calls;
    r.bytes += one.counted.bytes;
    for (const [k, v] of Object.entries(one.counted.names)) r.names[k] = (r.names[k] || 0) + v;
    console.log(`round ${i}: page ${one.page.map((x) => x.toFixed(0)).join("/")} ms, bare ${one.bare.map((x) => x.toFixed(0)).join("/")} ms`);
  }
  const page = median(r.page);
  const limit = median(r.cmd) + median(r.frames);
  const ratio = page / limit;
  console.log(
    `timer view with ${r.rows} rows: start/stop to redraw median ${page.toFixed(1)} ms, ` +
      `command + one frame ${limit.toFixed(1)} ms, ratio ${ratio.toFixed(2)} (goal <= ${GOAL}); ` +
      `a reload's bare round trips median ${median(r.bare).toFixed(1)} ms`,
  );
  const perToggle = 2 * ROUNDS;
  console.log(
    `start to redraw median ${median(r.startPage).toFixed(1)} ms, stop ${median(r.stopPage).toFixed(1)} ms; ` +
    `page changed (before its frame) median start ${median(r.startDom).toFixed(1)} ms, stop ${median(r.stopDom).toFixed(1)} ms; ` +
    `one idle frame median ${median(r.frames).toFixed(1)} ms; ` +
    `command alone median ${median(r.cmd).toFixed(1)} ms; per start or stop the page made ` +
      `${(r.calls / perToggle).toFixed(1)} bridge calls, ${Math.round(r.bytes / perToggle)} answer bytes ` +
      `(${Object.entries(r.names).map(([k, v]) => `${k} ${v / perToggle}`).join(", ")})`,
  );
  assert.ok(ratio <= GOAL, `ratio ${ratio.toFixed(2)} above ${GOAL}`);
});
