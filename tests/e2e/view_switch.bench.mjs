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
//     holds in memory and the next frame, not waiting for any answer;
//   - drawn: the key down to the end of the frame that shows the view's
//     data (the first frame to begin after the page's last change in the
//     switch), so a view drawn twice pays for both;
//   - static: the engine drawing the same finished page once (its last
//     round's document, put in at once) as a static page in the bare
//     WebKitGTK program (bench/app/bare_webview), with the same style sheet
//     and fonts, median of its rounds.
// Goals, for every view on both histories: switch at most 1.5x (bare +
// frame), drawn at most 1.5x (bare + static), and drawn at most 100 ms on
// 200,000 entries; a missed goal fails the run.
//   bash scripts/e2e.sh tests/e2e/view_switch.bench.mjs
//   BC_BENCH_HISTORIES=20000 to run the small history only
//   BC_BENCH_PAGES=DIR keeps the static pages there (DIR/ENTRIES-VIEW.html),
//   to draw again with: build/bench/app/bare_webview build/src/shell/ui-dist PAGE
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { FOLLOW_REPLY, launchApp, paths, waitUntil } from "./lib/index.mjs";
import { historySeed, median } from "./lib/history.mjs";

const HISTORIES = (process.env.BC_BENCH_HISTORIES ?? "20000,200000").split(",").map(Number);
const ROUNDS = 7;
const GOAL = 1.5;
const DRAWN_GOAL_MS = 100;
const DRAWN_GOAL_HISTORY = 200000;
const STATIC_ROUNDS = 9;
const BARE = path.join(paths.build, "bench/app/bare_webview");
const DIST = path.join(paths.build, "src/shell/ui-dist");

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
  // While a switch is timed: every frame's begin and end (a message posted
  // from its animation-frame callback is handled once the frame's style,
  // layout and paint are done) and the time of the page's last change.
  let frames = null;
  let changed = 0;
  const channel = new MessageChannel();
  const ends = [];
  channel.port1.onmessage = () => {
    const f = ends.shift();
    if (f) f.end = performance.now();
  };
  const onFrame = () => {
    if (!frames) return;
    const f = { begin: performance.now(), end: null };
    frames.push(f);
    ends.push(f);
    channel.port2.postMessage(0);
    requestAnimationFrame(onFrame);
  };
  new MutationObserver(() => { changed = performance.now(); })
    .observe(document.body, { subtree: true, childList: true, characterData: true, attributes: true });
  // Nothing changed on the page for a few frames and nothing in flight.
  const still = async () => {
    for (;;) {
      await idle();
      const before = changed;
      await frame();
      await frame();
      await frame();
      if (changed === before && pending === 0) return;
    }
  };
  // The page as drawn, for the bare program to draw as a static page.
  const page = () => ({
    html: document.body.innerHTML,
    htmlAttrs: [...document.documentElement.attributes].map((a) => [a.name, a.value]),
    bodyAttrs: [...document.body.attributes].map((a) => [a.name, a.value]),
    styles: [...document.querySelectorAll("link[rel=stylesheet]")].map((l) => l.getAttribute("href")),
  });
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
  window.bcBench = async (v, from, capture) => {
    press(from.key);
    await until(() => drawn(from));
    await still();
    await stale();
    await still();
    record = [];
    frames = [];
    requestAnimationFrame(onFrame);
    let t = performance.now();
    press(v.key);
    for (;;) {
      await until(() => drawn(v) && pending === 0);
      await task();
      if (drawn(v) && pending === 0) break;
    }
    await frame();
    const switched = performance.now() - t;
    await still();
    const last = changed;
    const shownIn = frames.find((f) => f.begin >= last && f.end !== null);
    frames = null;
    const drawnMs = shownIn ? shownIn.end - t : null;
    const finished = capture ? page() : null;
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
    return {
      switch: switched, frame: framed, bare: bared, drawn: drawnMs, page: finished,
      sent: [...new Set(sent.map((s) => { const m = JSON.parse(s); return m.name ?? m.op; }))],
    };
  };`;

const ROUND = `
  const [v, from, capture, done] = arguments;
  window.bcBench(v, from, capture).then(done, (e) => done({ error: String((e && e.stack) || e) }));`;

// The static page: the finished document's body put in at once after the
// style sheet and fonts are loaded, timed to the end of the frame that
// draws it, STATIC_ROUNDS times; the times are left in window.bcStatic.
function staticPage(p) {
  const script = `
    const attrs = ${JSON.stringify({ html: p.htmlAttrs, body: p.bodyAttrs })};
    const body = ${JSON.stringify(p.html)};
    addEventListener("load", async () => {
      for (const [k, v] of attrs.html) document.documentElement.setAttribute(k, v);
      for (const [k, v] of attrs.body) document.body.setAttribute(k, v);
      const frame = () => new Promise((r) => requestAnimationFrame(() => r()));
      const frameEnd = () => new Promise((r) => requestAnimationFrame(() => {
        const c = new MessageChannel();
        c.port1.onmessage = () => r(performance.now());
        c.port2.postMessage(0);
      }));
      document.body.innerHTML = body;
      await document.fonts.ready;
      const times = [];
      for (let i = 0; i < ${STATIC_ROUNDS}; i++) {
        document.body.replaceChildren();
        await frame();
        await frame();
        const t = performance.now();
        document.body.innerHTML = body;
        times.push((await frameEnd()) - t);
      }
      window.bcStatic = JSON.stringify(times);
    });`.replace(/<\//g, "<\\/");
  const links = p.styles.map((href) => `<link rel="stylesheet" crossorigin href="${href}">`).join("");
  return `<!doctype html><html><head><meta charset="UTF-8">${links}<script>${script}</script></head><body></body></html>`;
}

// The bare program's median time to draw the page once, in ms.
function drawStatic(p, dir, name) {
  const file = path.join(dir, `${name}.html`);
  fs.writeFileSync(file, staticPage(p));
  return new Promise((resolve, reject) => {
    const child = spawn(BARE, [DIST, file], { stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => (out += d));
    const timer = setTimeout(() => child.kill("SIGTERM"), 60000);
    child.on("exit", () => {
      clearTimeout(timer);
      try {
        resolve(median(JSON.parse(out.trim().split("\n").at(-1))));
      } catch {
        reject(new Error(`the bare program drew no static page of ${name} (${out.trim() || "no output"})`));
      }
    });
  });
}

const VIEWS = [
  ["timer", "Timer"], ["timeline", "Timeline"], ["projects", "Projects"], ["reports", "Reports"],
  ["activity", "Activity"], ["invoices", "Invoices"], ["team", "Team"], ["settings", "Settings"],
].map(([id, label], i) => ({ id, label, key: String(i + 1) }));

const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");

const missed = [];
for (const entries of HISTORIES) {
  assert.ok(fs.existsSync(BARE), `no bare program at ${BARE}; build the target bare_webview first`);
  test(`every view switch on ${entries} entries`, { timeout: 1200000 }, async () => {
    const t0 = Date.now();
    const app = await launchApp({ name: `view-switch-bench-${entries}`, seed: historySeed(entries), env: { JSC_useConcurrentGC: "0" } });
    const r = {};
    try {
      await waitUntil(() => app.session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
        timeout: 120000,
        message: "the entry window drawn",
      });
      console.log(`${entries} entries: seeded and started in ${Date.now() - t0} ms; load average ${load()}`);
      await app.session.execute(INSTALL);
      for (const v of VIEWS) r[v.id] = { switch: [], bare: [], frame: [], drawn: [], sent: [], page: null };
      for (let round = 0; round < ROUNDS; round++) {
        for (const [i, v] of VIEWS.entries()) {
          const last = round === ROUNDS - 1;
          const one = await app.session.executeAsync(ROUND, v, VIEWS[i === 0 ? VIEWS.length - 1 : 0], last);
          assert.ok(!one.error, `${v.id}: ${one.error}`);
          assert.ok(one.drawn !== null, `${v.id}: no frame seen after the page's last change`);
          for (const k of ["switch", "bare", "frame", "drawn"]) r[v.id][k].push(one[k]);
          r[v.id].sent = one.sent;
          if (last) r[v.id].page = one.page;
        }
      }
      assert.ok(r.reports.sent.length > 0, "the page's messages were not seen (the bridge's handler could not be wrapped)");
      console.log(`${entries} entries: rounds done; load average ${load()}`);
    } finally {
      await app.close();
    }
    const keep = process.env.BC_BENCH_PAGES;
    if (keep) fs.mkdirSync(keep, { recursive: true });
    const dir = keep || fs.mkdtempSync(path.join(os.tmpdir(), "bc-view-pages-"));
    try {
      for (const v of VIEWS) r[v.id].static = await drawStatic(r[v.id].page, dir, `${entries}-${v.id}`);
    } finally {
      if (!keep) fs.rmSync(dir, { recursive: true, force: true });
    }
    for (const v of VIEWS) {
      const m = r[v.id];
      const sw = median(m.switch), bare = median(m.bare), frame = median(m.frame), drawn = median(m.drawn);
      const ratio = sw / (bare + frame);
      const drawnRatio = drawn / (bare + m.static);
      const inTime = entries !== DRAWN_GOAL_HISTORY || drawn <= DRAWN_GOAL_MS;
      const ok = ratio <= GOAL && drawnRatio <= GOAL && inTime;
      if (!ok) missed.push(`${v.id} on ${entries}`);
      console.log(
        `  ${v.label.padEnd(9)} switch ${sw.toFixed(1)} ms, bare commands ${bare.toFixed(1)} ms + frame ${frame.toFixed(1)} ms, ` +
        `ratio ${ratio.toFixed(2)}; drawn ${drawn.toFixed(1)} ms` +
        `${entries === DRAWN_GOAL_HISTORY ? ` (goal <= ${DRAWN_GOAL_MS})` : ""}, bare commands + static page ` +
        `${m.static.toFixed(1)} ms, ratio ${drawnRatio.toFixed(2)} (goals <= ${GOAL})${ok ? "" : " MISSED"}; ` +
        `sent: ${m.sent.join(", ") || "nothing"}`);
    }
    console.log(`${entries} entries: load average at the end ${load()}`);
  });
}

test("every view switch within its goal", () => {
  assert.deepEqual(missed, [], `goal missed: ${missed.join("; ")}`);
});
