// Speed of a view switch in the real application, not part of the test run.
// On a history of 20,000 and one of 200,000 entries (one every 26 minutes up
// to now), for each of the eight views, side by side in one run:
//   - switch: Ctrl+N to the view's data drawn (its commands sent since the
//     key press all answered, the view's figures on the page) and the next
//     frame, with the kept answers made stale first (a "timer-changed"
//     event reloads the entries, as after a write elsewhere);
//   - bare: the very commands that switch sent, sent again at once through
//     the same bridge, with nothing drawn;
//   - frame: Ctrl+N again right after, to the view drawn with what the page
//     holds in memory and the next frame, not waiting for any answer.
// Goal: switch at most 1.5x (bare + frame) for every view on both histories;
// a missed goal fails the run.
//   bash scripts/e2e.sh tests/e2e/view_switch.bench.mjs
//   BC_BENCH_HISTORIES=20000 to run the small history only
import { test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import { FOLLOW_REPLY, launchApp, waitUntil } from "./lib/index.mjs";
import { historySeed, median } from "./lib/history.mjs";

const HISTORIES = (process.env.BC_BENCH_HISTORIES ?? "20000,200000").split(",").map(Number);
const ROUNDS = 7;
const GOAL = 1.5;

// Installed once; each call of window.bcBench(view, from) then times one
// round of one view (a WebDriver script answers within 30 s).
const INSTALL = `
  if (window.bcBench) return;
  const handler = window.webkit.messageHandlers.bc;
  const send = handler.postMessage.bind(handler);
  // Every message the page sends is counted while it waits for its answer
  // and, while a switch is timed, written down to be sent again bare.
  let pending = 0;
  let record = null;
  handler.postMessage = (text) => {
    if (record) record.push(text);
    pending++;
    const p = send(text);
    p.then(() => pending--, () => pending--);
    return p;
  };
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const task = () => new Promise((r) => setTimeout(r, 0));
  const until = (test) => new Promise((resolve) => {
    const check = () => (test() ? resolve() : requestAnimationFrame(check));
    check();
  });
  const idle = async () => {
    for (;;) {
      await until(() => pending === 0);
      await task();
      await frame();
      if (pending === 0) return;
    }
  };
  const press = (key) =>
    window.dispatchEvent(new KeyboardEvent("keydown", { key, ctrlKey: true, bubbles: true, cancelable: true }));
  const heading = () => document.querySelector(".view-head h1")?.textContent;
  const main = () => document.querySelector("main.main")?.textContent ?? "";
  // The view's figures on the page, beyond its heading.
  const figures = {
    timer: () => { const v = document.querySelectorAll(".today-tile-value")[2]; return !!v && !v.textContent.includes("…"); },
    reports: () => {
      const values = [...document.querySelectorAll(".hero-value")].map((e) => e.textContent);
      return values.length > 0 && !values.some((v) => v.includes("…")) && main().includes("all-time ·");
    },
    activity: () => !main().includes("Loading…"),
  };
  const shown = (v) => heading() === v.label;
  const drawn = (v) => shown(v) && (figures[v.id] ?? (() => true))();
  const stale = () => send(JSON.stringify({ k: "svc", op: "event.emit", args: { event: "timer-changed", payload: null } }));
  const writes = /^(set|create|delete|update|start|stop|import|export|sync|open|show)|emit/;
  const bare = (texts) => Promise.all(texts.filter((t) => {
    const m = JSON.parse(t);
    return !writes.test(m.name ?? m.op ?? "");
  }).map((t) => send(t).then(${FOLLOW_REPLY})));
  window.bcBench = async (v, from) => {
    press(from.key);
    await until(() => drawn(from));
    await idle();
    await stale();
    await idle();
    record = [];
    let t = performance.now();
    press(v.key);
    for (;;) {
      await until(() => drawn(v) && pending === 0);
      await task();
      if (drawn(v) && pending === 0) break;
    }
    await frame();
    const switched = performance.now() - t;
    const sent = record;
    record = null;
    press(from.key);
    await until(() => drawn(from));
    await idle();
    t = performance.now();
    press(v.key);
    await until(() => shown(v));
    await frame();
    const framed = performance.now() - t;
    await idle();
    t = performance.now();
    await bare(sent);
    const bared = performance.now() - t;
    return { switch: switched, frame: framed, bare: bared, sent: [...new Set(sent.map((s) => { const m = JSON.parse(s); return m.name ?? m.op; }))] };
  };`;

const ROUND = `
  const [v, from, done] = arguments;
  window.bcBench(v, from).then(done, (e) => done({ error: String((e && e.stack) || e) }));`;

const VIEWS = [
  ["timer", "Timer"], ["timeline", "Timeline"], ["projects", "Projects"], ["reports", "Reports"],
  ["activity", "Activity"], ["invoices", "Invoices"], ["team", "Team"], ["settings", "Settings"],
].map(([id, label], i) => ({ id, label, key: String(i + 1) }));

const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");

const missed = [];
for (const entries of HISTORIES) {
  test(`every view switch on ${entries} entries`, { timeout: 1200000 }, async () => {
    const t0 = Date.now();
    const app = await launchApp({ name: `view-switch-bench-${entries}`, seed: historySeed(entries), env: { JSC_useConcurrentGC: "0" } });
    try {
      await waitUntil(() => app.session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
        timeout: 120000,
        message: "the entry window drawn",
      });
      console.log(`${entries} entries: seeded and started in ${Date.now() - t0} ms; load average ${load()}`);
      await app.session.execute(INSTALL);
      const r = {};
      for (const v of VIEWS) r[v.id] = { switch: [], bare: [], frame: [], sent: [] };
      for (let round = 0; round < ROUNDS; round++) {
        for (const [i, v] of VIEWS.entries()) {
          const one = await app.session.executeAsync(ROUND, v, VIEWS[i === 0 ? VIEWS.length - 1 : 0]);
          assert.ok(!one.error, `${v.id}: ${one.error}`);
          for (const k of ["switch", "bare", "frame"]) r[v.id][k].push(one[k]);
          r[v.id].sent = one.sent;
        }
      }
      assert.ok(r.reports.sent.length > 0, "the page's messages were not seen (the bridge's handler could not be wrapped)");
      for (const v of VIEWS) {
        const m = r[v.id];
        const sw = median(m.switch), bare = median(m.bare), frame = median(m.frame);
        const ratio = sw / (bare + frame);
        const ok = ratio <= GOAL;
        if (!ok) missed.push(`${v.id} on ${entries}`);
        console.log(
          `  ${v.label.padEnd(9)} switch ${sw.toFixed(1)} ms, bare commands ${bare.toFixed(1)} ms + frame ${frame.toFixed(1)} ms, ` +
          `ratio ${ratio.toFixed(2)} (goal <= ${GOAL})${ok ? "" : " MISSED"}; sent: ${m.sent.join(", ") || "nothing"}`);
      }
      console.log(`${entries} entries: load average at the end ${load()}`);
    } finally {
      await app.close();
    }
  });
}

test("every view switch within its goal", () => {
  assert.deepEqual(missed, [], `goal missed: ${missed.join("; ")}`);
});
