// Speed of a start and a stop in the real application, not part of the test
// run. On a history of 20,000 and one of 200,000 entries (one every 26
// minutes up to now), side by side in one run, each median of the rounds:
//   - page: a click on Start (or Stop) to the timer bar and the list's
//     running row both changed, and the next frame;
//   - command: the same command sent bare through the same bridge;
//   - frame: the same click answered at once with that bare command's answer
//     (the page then holds the data in memory), to the same redraw and the
//     next frame.
// Goal: page at most 1.5x (command + frame), for the start and for the stop,
// and on 200,000 entries each page figure at most 60 ms (a quiet machine).
// Each click comes after the page settled, as a person's clicks do.
// Also measured: the shell's main thread's time on the processor per start
// or stop (its schedstat over rounds of real clicks, less the same span with
// nothing clicked); goal at most 10 ms on 200,000 entries. The running dots
// are still for that part: their frames are the soak's figure, not a click's.
// Printed beside: the bridge calls and answer bytes per start or stop.
//   bash scripts/e2e.sh tests/e2e/timer_redraw.bench.mjs
//   BC_BENCH_HISTORIES=20000 to run the small history only
import { test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import { FOLLOW_REPLY, launchApp, waitUntil } from "./lib/index.mjs";
import { historySeed, median } from "./lib/history.mjs";

const HISTORIES = (process.env.BC_BENCH_HISTORIES ?? "20000,200000").split(",").map(Number);
const ROUNDS = 9;
const BUSY_ROUNDS = 8;
const GOAL = 1.5;
const BUSY_GOAL_MS = 10;
const BUSY_HISTORY = 200000;
const DRAWN_GOAL_MS = 60;
const DRAWN_HISTORY = 200000;

// Installed once; window.bcTimer.{real, framed, quiet} each time one round.
const INSTALL = `
  if (window.bcTimer) return;
  const handler = window.webkit.messageHandlers.bc;
  const send = handler.postMessage.bind(handler);
  let pending = 0;
  const canned = {};
  const counted = { calls: 0, bytes: 0, names: {} };
  let counting = false;
  handler.postMessage = (text) => {
    const m = JSON.parse(text);
    const name = m.name ?? m.op ?? m.k;
    if (counting) {
      counted.calls++;
      counted.names[name] = (counted.names[name] || 0) + 1;
    }
    if (name in canned) {
      const answer = canned[name];
      delete canned[name];
      return Promise.resolve(answer);
    }
    pending++;
    const p = send(text).then((r) => {
      if (counting) counted.bytes += r.length;
      return r;
    });
    p.then(() => pending--, () => pending--);
    return p;
  };
  const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
  const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
  const until = (test) => new Promise((resolve) => {
    const check = () => (test() ? resolve() : requestAnimationFrame(check));
    check();
  });
  // Nothing in flight, two frames drawn and a pause: a person's next click.
  const settle = async () => {
    await until(() => pending === 0);
    await frame();
    await frame();
    await sleep(300);
    await until(() => pending === 0);
  };
  const runs = () =>
    !!document.querySelector(".timer-bar.running") && !!document.querySelector(".entry-row.running");
  const rests = () =>
    !document.querySelector(".timer-bar.running") && !document.querySelector(".entry-row.running");
  const click = async (which, done) => {
    const t = performance.now();
    document.querySelector(".timer-btn." + which).click();
    await until(done);
    await frame();
    return performance.now() - t;
  };
  const bare = async (name, args) => {
    const t = performance.now();
    const text = await (${FOLLOW_REPLY})(await send(JSON.stringify({ k: "cmd", name, args })));
    const ms = performance.now() - t;
    const v = JSON.parse(text);
    if ("err" in v) throw new Error(name + ": " + JSON.stringify(v.err));
    return { ms, text, value: v.ok };
  };
  window.bcTimer = {
    counted,
    async real() {
      await settle();
      counting = true;
      const start = await click("start", runs);
      await settle();
      const stop = await click("stop", rests);
      await settle();
      counting = false;
      return { start, stop };
    },
    async framed() {
      await settle();
      const started = await bare("start_timer", { projectId: null, description: "" });
      await settle();
      canned.start_timer = started.text;
      const start = await click("start", runs);
      await settle();
      const stopped = await bare("stop_timer", { id: started.value.id });
      await settle();
      canned.stop_timer = stopped.text;
      const stop = await click("stop", rests);
      await settle();
      return { start, stop, startCommand: started.ms, stopCommand: stopped.ms };
    },
    async quiet(ms) {
      await sleep(ms);
    },
    still(on) {
      let s = document.getElementById("bench-still");
      if (!s) {
        s = document.createElement("style");
        s.id = "bench-still";
        document.head.append(s);
      }
      s.textContent = on ? ".pulse::after, .live-dot::after { display: none !important; }" : "";
    },
  };`;

const call = (what, ...args) => `
  const done = arguments[arguments.length - 1];
  window.bcTimer.${what}(...Array.prototype.slice.call(arguments, 0, -1))
    .then(done, (e) => done({ error: String((e && e.stack) || e) }));`;

const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");

// The main thread's time on the processor so far, in ms.
function mainThreadMs(pid) {
  const [ns] = fs.readFileSync(`/proc/${pid}/task/${pid}/schedstat`, "utf8").split(" ");
  return Number(ns) / 1e6;
}

async function timed(app, pid, script, ...args) {
  const c0 = mainThreadMs(pid);
  const t0 = performance.now();
  const r = await app.session.executeAsync(script, ...args);
  assert.ok(!r?.error, r?.error);
  return { r, cpu: mainThreadMs(pid) - c0, wall: performance.now() - t0 };
}

const missed = [];
for (const entries of HISTORIES) {
  test(`start and stop on ${entries} entries`, { timeout: 1200000 }, async () => {
    const app = await launchApp({
      name: `timer-redraw-bench-${entries}`,
      seed: historySeed(entries),
      env: { JSC_useConcurrentGC: "0" },
    });
    try {
      await waitUntil(() => app.session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
        timeout: 120000,
        message: "the entry window drawn",
      });
      console.log(`${entries} entries: load average ${load()}`);
      await app.session.execute(INSTALL);
      const page = { start: [], stop: [] };
      const frame = { start: [], stop: [] };
      const command = { start: [], stop: [] };
      for (let i = 0; i < ROUNDS; i++) {
        const { r: real } = await timed(app, app.pid, call("real"));
        const { r: framed } = await timed(app, app.pid, call("framed"));
        for (const k of ["start", "stop"]) {
          page[k].push(real[k]);
          frame[k].push(framed[k]);
        }
        command.start.push(framed.startCommand);
        command.stop.push(framed.stopCommand);
      }
      for (const k of ["start", "stop"]) {
        const p = median(page[k]), c = median(command[k]), f = median(frame[k]);
        const ratio = p / (c + f);
        const ok = ratio <= GOAL;
        if (!ok) missed.push(`${k} on ${entries}`);
        const judged = entries === DRAWN_HISTORY;
        const fast = !judged || p <= DRAWN_GOAL_MS;
        if (!fast) missed.push(`${k} drawn in ${p.toFixed(1)} ms on ${entries}`);
        console.log(
          `  ${k.padEnd(5)} click to bar and list drawn ${p.toFixed(1)} ms` +
            `${judged ? ` (goal <= ${DRAWN_GOAL_MS} ms)${fast ? "" : " MISSED"}` : ""}, command ${c.toFixed(1)} ms + frame ` +
            `${f.toFixed(1)} ms, ratio ${ratio.toFixed(2)} (goal <= ${GOAL})${ok ? "" : " MISSED"}`);
      }
      const counted = await app.session.execute("return window.bcTimer.counted");
      const per = 2 * ROUNDS;
      console.log(
        `  per start or stop the page made ${(counted.calls / per).toFixed(1)} bridge calls, ` +
          `${Math.round(counted.bytes / per)} answer bytes (` +
          `${Object.entries(counted.names).map(([k, v]) => `${k} ${(v / per).toFixed(1)}`).join(", ")})`);

      if (entries === BUSY_HISTORY) {
        await app.session.execute("window.bcTimer.still(true)");
        const busy = [];
        for (let i = 0; i < BUSY_ROUNDS; i++) {
          const clicked = await timed(app, app.pid, call("real"));
          const quiet = await timed(app, app.pid, call("quiet"), clicked.wall);
          busy.push(Math.max(0, clicked.cpu - quiet.cpu * (clicked.wall / quiet.wall)) / 2);
        }
        await app.session.execute("window.bcTimer.still(false)");
        const b = median(busy);
        const ok = b <= BUSY_GOAL_MS;
        if (!ok) missed.push(`main thread busy on ${entries}`);
        console.log(
          `  the shell's main thread per start or stop ${b.toFixed(1)} ms on the processor ` +
            `(rounds ${busy.map((x) => x.toFixed(1)).join(", ")}; goal <= ${BUSY_GOAL_MS})${ok ? "" : " MISSED"}`);
      }
      console.log(`${entries} entries: load average at the end ${load()}`);
    } finally {
      await app.close();
    }
  });
}

test("every start and stop within its goal", () => {
  assert.deepEqual(missed, [], `goal missed: ${missed.join("; ")}`);
});
