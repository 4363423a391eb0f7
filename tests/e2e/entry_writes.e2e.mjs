// After each entry write from the timer view, the list and the timer bar
// show what the core holds: the same as after the page reads everything
// again, and the running rows the database has.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { launchApp, waitUntil } from "./lib/index.mjs";

const ZONE = "Europe/Berlin";
process.env.TZ = ZONE;

// Times relative to the start of the local day, so the seed holds at any hour.
const dayStart = new Date();
dayStart.setHours(0, 0, 0, 0);
const at = (hours) => new Date(dayStart.getTime() + hours * 3_600_000).toISOString();

const entry = (description, start, end) => ({
  cmd: "create_entry",
  args: { projectId: null, description, start, end, billable: true, tags: "" },
});

const SEED = [
  entry("Write report", at(-15), at(-14)),
  entry("Review", at(-13), at(-12)),
  entry("Plan", at(-40), at(-39)),
  entry("Late call", at(-1), null),
];

// The rows and the bar as drawn, without the figures that tick.
const SNAPSHOT = `
  const rows = [...document.querySelectorAll(".entry-row")].map((r) => [
    r.classList.contains("running"),
    r.querySelector(".entry-desc")?.textContent ?? "",
    r.querySelector(".entry-range")?.textContent ?? "",
  ]);
  return { running: !!document.querySelector(".timer-bar.running"), rows };`;

describe("entry writes from the timer view", { timeout: 180000 }, () => {
  let app;
  let s;

  const snapshot = () => s.execute(SNAPSHOT);
  // The page once it stopped changing.
  const settled = async () => {
    let last = JSON.stringify(await snapshot());
    return waitUntil(async () => {
      await new Promise((r) => setTimeout(r, 300));
      const now = JSON.stringify(await snapshot());
      const same = now === last;
      last = now;
      return same ? JSON.parse(now) : null;
    }, { message: "the page settled" });
  };
  const rowWith = (text) =>
    waitUntil(
      () =>
        s.execute(
          "return [...document.querySelectorAll('.entry-row')].find((r) => r.querySelector('.entry-desc')?.textContent === arguments[0]) ?? null",
          text,
        ),
      { message: `a row for ${text}` },
    );
  const click = (el, css) => s.execute("arguments[0].querySelector(arguments[1]).click()", el, css);

  // What the write left drawn equals what a full read gives, and the
  // running rows drawn are the database's.
  const checked = async (name) => {
    const written = await settled();
    await app.emit("timer-changed");
    const reloaded = await settled();
    assert.deepEqual(written, reloaded, `${name}: drawn after the write as after a full read`);
    const running = await app.sql(`SELECT description FROM time_entries WHERE "end" IS NULL ORDER BY description`);
    assert.deepEqual(
      written.rows.filter(([r]) => r).map(([, d]) => d).sort(),
      running.map((r) => r.description || "No description"),
      `${name}: the running rows are the database's`,
    );
    assert.equal(written.running, running.length > 0, `${name}: the bar runs as the database does`);
  };

  before(async () => {
    app = await launchApp({ name: "entry-writes", seed: SEED, env: { TZ: ZONE }, ready: ".timer-bar" });
    s = app.session;
    await rowWith("Late call");
  });
  after(async () => {
    await app?.close();
  });

  test("resume while another runs ends the other", async () => {
    await click(await rowWith("Write report"), "[aria-label=Resume]");
    await waitUntil(async () => (await app.sql(`SELECT id FROM time_entries WHERE "end" IS NULL`)).length === 1 &&
      (await app.sql(`SELECT id FROM time_entries WHERE description = 'Late call' AND "end" IS NOT NULL`)).length === 1,
      { message: "the earlier running entry ended" });
    await checked("resume");
  });

  test("stop, then start from the bar", async () => {
    await (await s.find(".timer-btn.stop")).click();
    await s.waitGone(".timer-bar.running");
    await checked("stop");
    await (await s.find(".timer-btn.start")).click();
    await s.waitFor(".timer-bar.running");
    await checked("start");
  });

  test("delete the running entry, then a finished one", async () => {
    const running = await s.find(".entry-row.running");
    await click(running, "[aria-label=Delete]");
    await s.waitGone(".timer-bar.running");
    await checked("delete the running entry");
    await click(await rowWith("Review"), "[aria-label=Delete]");
    await waitUntil(async () => (await app.sql(`SELECT id FROM time_entries WHERE description = 'Review'`)).length === 0,
      { message: "the finished entry deleted" });
    await checked("delete a finished entry");
  });
});
