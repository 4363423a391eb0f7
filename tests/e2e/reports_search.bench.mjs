// Speed of the reports search in the real application, not part of the test
// run. On a two-year history (40,000 entries, one every 26 minutes up to
// now), the reports view on "Last 30 days": words typed into the search one
// real key at a time (WebDriver key actions), then erased with Backspace,
// a pause after each key so that each is measured alone. Per key, in the
// page, from the key's input event:
//   - work: to the report's page updated for the new text (the input event
//     dispatched, the page's own microtasks run, and any change of the
//     report's elements seen by a mutation observer, whichever is last);
//   - drawn: to the next animation frame after that (the frame that draws
//     it), and frame done: to the end of that frame's work in the page;
//   - frames: the animation frames that began between the key and the page
//     updated (0: the result is in the very next frame).
// Goal, one frame per key at 60 Hz: median and 90th percentile of work at
// most 16.7 ms, and frames 0 for at least 90 % of the keys; a missed goal
// fails the run. Each word's match count is checked against the entries
// the core lists for the range. The engine's clock in the page moves in
// whole milliseconds, so each figure is good to about 1 ms.
//   bash scripts/e2e.sh tests/e2e/reports_search.bench.mjs
import { test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import { FOLLOW_REPLY, Keys, launchApp, waitUntil } from "./lib/index.mjs";
import { historySeed, median, quantile } from "./lib/history.mjs";

const ENTRIES = 40000;
const WORDS = ["entry 1", "project 3", "entry 42"];
const ROUNDS = 3;
const PAUSE_MS = 250;
const FRAME_MS = 1000 / 60;
const NEXT_FRAME_SHARE = 0.9;

// Installed once on the reports view: every input event of the search, the
// report's changes after it, and the animation frames that follow it.
const INSTALL = `
  if (window.bcSearch) return;
  const isSearch = (t) => t instanceof Element && t.matches(".report-search");
  let keys = [];
  let frames = [];
  let current = null;
  let lastKeydown = null;
  // Each frame's end: a message posted from its animation-frame callback is
  // handled once the frame's style, layout and paint are done.
  const ends = [];
  const channel = new MessageChannel();
  channel.port1.onmessage = () => {
    const f = ends.shift();
    if (f) f.end = performance.now();
  };
  let chainUntil = 0;
  let chained = false;
  const note = () => document.querySelector(".filter-note")?.textContent ?? null;
  const onFrame = () => {
    const f = { begin: performance.now(), end: null, note: note() };
    frames.push(f);
    ends.push(f);
    channel.port2.postMessage(0);
    if (performance.now() < chainUntil) requestAnimationFrame(onFrame);
    else chained = false;
  };
  const watchFrames = (ms) => {
    chainUntil = Math.max(chainUntil, performance.now() + ms);
    if (!chained) {
      chained = true;
      requestAnimationFrame(onFrame);
    }
  };
  window.addEventListener("keydown", (e) => { if (isSearch(e.target)) lastKeydown = e.timeStamp; }, true);
  window.addEventListener("input", (e) => {
    if (!isSearch(e.target)) return;
    current = { value: e.target.value, t0: e.timeStamp, dispatched: performance.now(), keydown: lastKeydown, handled: null, mutations: [] };
    lastKeydown = null;
    keys.push(current);
    watchFrames(200);
  }, true);
  // Last on the event's path, after the page's own handlers.
  window.addEventListener("input", (e) => {
    if (!isSearch(e.target)) return;
    const k = current;
    queueMicrotask(() => { k.handled = performance.now(); });
  });
  // The input's own value attribute follows every key; only the report counts.
  new MutationObserver((list) => {
    if (!current || list.every((m) => isSearch(m.target))) return;
    current.mutations.push(performance.now());
    watchFrames(50);
  }).observe(document.querySelector(".reports-view"),
             { subtree: true, childList: true, characterData: true, attributes: true });
  window.bcSearch = {
    take() {
      const out = { keys, frames };
      keys = [];
      frames = [];
      return out;
    },
    // Frame intervals with nothing changing.
    idle(ms, done) {
      const begins = [];
      const end = performance.now() + ms;
      const step = () => {
        begins.push(performance.now());
        if (performance.now() < end) requestAnimationFrame(step);
        else done(begins.slice(1).map((b, i) => b - begins[i]));
      };
      requestAnimationFrame(step);
    },
  };`;

// The entries of "Last 30 days" that match a word, counted from what the
// core lists for the range, with the view's rule (description, tags,
// project name or client, case-insensitive).
const EXPECTED = `
  const [word, done] = arguments;
  const call = (name, args) => window.webkit.messageHandlers.bc
    .postMessage(JSON.stringify({ k: "cmd", name, args }))
    .then(${FOLLOW_REPLY})
    .then((r) => { const v = JSON.parse(r); if ("err" in v) throw new Error(name + ": " + v.err); return v.ok; });
  const now = new Date();
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 29);
  const to = new Date(now.getFullYear(), now.getMonth(), now.getDate(), 23, 59, 59, 999);
  const q = word.trim().toLowerCase();
  const qTag = q.startsWith("#") ? q.slice(1) : q;
  Promise.all([
    call("list_entries", { from: new Date(from.getTime() - 86400000).toISOString(), to: to.toISOString() }),
    call("list_projects", { includeArchived: true }),
  ]).then(([entries, projects]) => {
    const byId = new Map(projects.map((p) => [p.id, p]));
    const n = entries.filter((e) => {
      if (!e.end || Date.parse(e.end) <= from.getTime() || Date.parse(e.start) >= to.getTime()) return false;
      const p = byId.get(e.project_id);
      return e.description.toLowerCase().includes(q) ||
        (qTag !== "" && (e.tags || "").split(",").some((t) => t !== "" && t.toLowerCase().includes(qTag))) ||
        (!!p && p.name.toLowerCase().includes(q)) || (!!p && !!p.client && p.client.toLowerCase().includes(q));
    }).length;
    done({ n });
  }, (e) => done({ error: String(e) }));`;

const load = () => os.loadavg().map((l) => l.toFixed(2)).join(" ");
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const shownCount = (text) => Number(/· (\d+) entr/.exec(text ?? "")?.[1] ?? NaN);

// One key's figures from the page's records; frames are in page time.
function measure(k, nextT0, frames) {
  const late = k.mutations.filter((t) => t < nextT0);
  const dom = Math.max(k.handled ?? Infinity, ...late);
  const drawn = frames.find((f) => f.begin >= dom);
  return {
    value: k.value,
    work: dom - k.t0,
    handlers: (k.handled ?? Infinity) - k.dispatched,
    beforeInput: k.keydown === null ? null : k.t0 - k.keydown,
    frames: frames.filter((f) => f.begin > k.t0 && f.begin < dom).length,
    drawn: drawn ? drawn.begin - k.t0 : Infinity,
    done: drawn?.end != null ? drawn.end - k.t0 : Infinity,
    note: drawn ? drawn.note : undefined,
    changed: late.length > 0,
  };
}

test(`reports search on "Last 30 days" with ${ENTRIES} entries`, { timeout: 900000 }, async () => {
  const t0 = Date.now();
  const app = await launchApp({ name: "reports-search-bench", seed: historySeed(ENTRIES), env: { JSC_useConcurrentGC: "0" } });
  try {
    const { session } = app;
    await waitUntil(() => session.execute("return document.querySelectorAll('.entry-row').length > 0"), {
      timeout: 120000,
      message: "the entry window drawn",
    });
    console.log(`${ENTRIES} entries: seeded and started in ${Date.now() - t0} ms; load average ${load()}`);
    await session.press(Keys.CONTROL, "4");
    await session.waitFor(".reports-view .report-search");
    for (const tab of await session.findAll(".range-tab")) if ((await tab.text()) === "Last 30 days") await tab.click();
    await waitUntil(() => session.execute(`
      const values = [...document.querySelectorAll(".hero-value")].map((e) => e.textContent);
      return document.querySelector(".hero-label")?.textContent === "Tracked · last 30 days" &&
        values.length > 0 && !values.some((v) => v.includes("…"));`), { timeout: 60000, message: "Last 30 days drawn" });
    await session.execute(INSTALL);
    const idle = await session.executeAsync("window.bcSearch.idle(1000, arguments[0]);");

    const search = await session.find(".report-search");
    await search.click();
    const keys = [];
    const matched = {};
    for (let round = 0; round < ROUNDS; round++) {
      for (const word of WORDS) {
        // Typed, then erased; each half's keys and frames read at its end.
        for (const [keysSent, last] of [[[...word], word], [[...word].map(() => Keys.BACKSPACE), ""]]) {
          for (const key of keysSent) {
            await session.type(key);
            await sleep(PAUSE_MS);
          }
          const { keys: got, frames } = await session.execute("return window.bcSearch.take()");
          assert.equal(got.length, keysSent.length, `"${word}": ${got.length} input events for ${keysSent.length} keys`);
          assert.equal(got.at(-1).value, last);
          got.forEach((k, i) => keys.push(measure(k, got[i + 1]?.t0 ?? Infinity, frames)));
        }
        if (round === 0) {
          const expected = await session.executeAsync(EXPECTED, word);
          assert.ok(!expected.error, expected.error);
          matched[word] = { expected: expected.n, shown: shownCount(keys.findLast((k) => k.value === word).note) };
        }
      }
    }

    for (const k of keys) {
      assert.ok(Number.isFinite(k.drawn), `"${k.value}": no frame drawn after the page changed`);
      assert.equal(k.note !== null, k.value !== "", `"${k.value}": the filter note ${k.note === null ? "missing" : "shown"}`);
    }
    for (const [word, m] of Object.entries(matched)) {
      assert.equal(m.shown, m.expected, `"${word}": ${m.shown} entries shown as matching, the core's entries give ${m.expected}`);
    }

    const work = keys.map((k) => k.work);
    const workMedian = median(work), workP90 = quantile(work, 0.9);
    const nextFrame = keys.filter((k) => k.frames === 0).length / keys.length;
    const ok = workMedian <= FRAME_MS && workP90 <= FRAME_MS && nextFrame >= NEXT_FRAME_SHARE;
    const ms = (x) => `${x.toFixed(1)} ms`;
    const before = keys.map((k) => k.beforeInput).filter((x) => x !== null);
    console.log(`  ${keys.length} keys over ${ROUNDS} rounds of ${WORDS.map((w) => `"${w}"`).join(", ")}, typed and erased`);
    console.log(
      `  work per key: median ${ms(workMedian)}, 90th percentile ${ms(workP90)}, max ${ms(Math.max(...work))} ` +
        `(goal <= ${ms(FRAME_MS)}); in the next frame ${(nextFrame * 100).toFixed(0)} % of keys (goal >= ` +
        `${NEXT_FRAME_SHARE * 100} %)${ok ? "" : " MISSED"}`);
    console.log(
      `  drawn (next frame begins) median ${ms(median(keys.map((k) => k.drawn)))}, that frame done median ` +
        `${ms(median(keys.map((k) => k.done)))}; idle frame interval median ${ms(median(idle))}`);
    console.log(
      `  of the work, the input event's handlers median ${ms(median(keys.map((k) => k.handlers)))}` +
        (before.length > 0 ? `; before it, keydown to input event median ${ms(median(before))}` : ""));
    // Most keys leave the figures as they were ("e" to "en"); the ones that
    // change them also pay for the page's changes.
    const changed = keys.filter((k) => k.changed).map((k) => k.work);
    console.log(
      `  keys that changed the report ${changed.length}, their work median ${ms(median(changed))}, ` +
        `90th percentile ${ms(quantile(changed, 0.9))}; matched on "Last 30 days": ` +
        Object.entries(matched).map(([w, m]) => `"${w}" ${m.shown}`).join(", "));
    console.log(`${ENTRIES} entries: load average at the end ${load()}`);
    assert.ok(ok, `goal missed: work median ${ms(workMedian)}, 90th percentile ${ms(workP90)}, next frame ${(nextFrame * 100).toFixed(0)} %`);
  } finally {
    await app.close();
  }
});
