// Activity view, rules, draft timesheet and the daily review in the real
// application, on a database with recorded activity segments.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { Keys, launchApp, sqlQuote, waitUntil } from "./lib/index.mjs";

const MIN = 60_000;
const now = Date.now();
const midnight = new Date(new Date(now).getFullYear(), new Date(now).getMonth(), new Date(now).getDate()).getTime();
// Today's segments end a minute ago and begin no earlier than midnight.
const base = Math.max(midnight, now - 50 * MIN);
const iso = (ms) => new Date(ms).toISOString();

const segments = [
  { id: "s1", app: "Code", detail: null, start: base, end: base + 10 * MIN },
  { id: "s2", app: "Firefox", detail: "docs.kestrel.example", start: base + 10 * MIN, end: base + 20 * MIN },
  { id: "s3", app: "Code", detail: null, start: base + 22 * MIN, end: base + 30 * MIN },
  // Yesterday, to be listed under its own day only.
  { id: "s4", app: "Slack", detail: null, start: midnight - 3 * 3600_000, end: midnight - 2 * 3600_000 },
];

async function seed({ invoke, sql }, list = segments) {
  await invoke([
    { cmd: "create_project", args: { input: { name: "Kestrel", client: "Vantrell", color: "#0ea5e9" } } },
    { cmd: "create_project", args: { input: { name: "Ads", color: "#f97316" } } },
  ]);
  const values = list
    .map((s) => `(${[s.id, s.app, s.detail, iso(s.start), iso(s.end), iso(s.start)].map(sqlQuote).join(", ")})`)
    .join(", ");
  await sql(`INSERT INTO activity_segments (id, app, detail, start, end, created_at) VALUES ${values}`);
}

// Picks an option of a drop-down by value, firing the change the page listens to.
function choose(app, css, value) {
  return app.session.execute(
    `const s = document.querySelector(arguments[0]);
     s.value = arguments[1];
     s.dispatchEvent(new Event("change", { bubbles: true }));`,
    css,
    value,
  );
}

// Text as the DOM holds it: WebDriver's visible-text reading skips the
// ellipsis-clipped lines of the rows.
const texts = (app, css) =>
  app.session.execute("return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)", css);
const waitForContent = (app, css, text, timeout = 10000) =>
  waitUntil(async () => (await texts(app, css)).some((t) => t.includes(text)), { timeout, message: `${css} showing ${text}` });

describe("activity view", { timeout: 180000 }, () => {
  let app;
  let kestrel;
  before(async () => {
    app = await launchApp({ name: "activity", seed, ready: ".sidebar" });
    await app.session.waitGone(".main > .empty");
    [kestrel] = await app.sql("SELECT id FROM projects WHERE name = 'Kestrel'");
    await app.session.press(Keys.CONTROL, "5");
    await app.session.waitForText(".view-head h1", "Activity");
  });
  after(async () => {
    await app?.close();
  });

  test("today's segments are listed, newest first, and yesterday's under yesterday", async () => {
    await app.session.waitFor(".activity-view .entry-row");
    assert.deepEqual(await texts(app, ".activity-view .entry-desc"), ["Code", "docs.kestrel.example", "Code"]);
    assert.deepEqual(await texts(app, ".activity-view .entry-project"), ["Unassigned", "Firefox", "Unassigned"]);
    assert.equal((await texts(app, ".stat-sub"))[0], "across 2 apps");
    await app.session.waitForText(".act-banner", "Automatic tracking is off.");
    await app.screenshot("activity-today");

    await app.session.click(await app.session.find('button[aria-label="Previous day"]'));
    await app.session.waitForText(".day-nav-label", "Yesterday");
    await waitForContent(app, ".activity-view .entry-desc", "Slack");
    assert.deepEqual(await texts(app, ".activity-view .entry-desc"), ["Slack"]);
    await app.session.click(await app.session.find('button[aria-label="Next day"]'));
    await app.session.waitForText(".day-nav-label", "Today");
    await waitForContent(app, ".activity-view .entry-desc", "docs.kestrel.example");
  });

  test('"make a rule" creates the rule and the segments take its project', async () => {
    const buttons = await app.session.findAll('button[aria-label="Auto-assign this app/site to a project"]');
    await app.session.click(buttons[0]); // the newest Code segment
    await app.session.waitForText(".rule-modal .pattern-chip", "Code");
    await app.screenshot("activity-rule-dialog");
    await choose(app, '.rule-modal select[aria-label="Project"]', kestrel.id);
    await app.session.click(await app.session.waitForText(".rule-modal button", "Save rule"));
    await app.session.waitGone(".rule-modal");
    assert.deepEqual(await app.sql("SELECT match_type, pattern, project_id FROM assignment_rules"), [
      { match_type: "app", pattern: "Code", project_id: kestrel.id },
    ]);
    await waitUntil(async () => (await texts(app, ".activity-view .entry-project"))[0] === "Vantrell · Kestrel");
  });

  test("a draft over the day adds its entries in one step", async () => {
    await app.session.click(await app.session.waitForText(".view-head button", "Draft timesheet"));
    await app.session.waitFor(".draft-modal .draft-row");
    // Code 10 min, Firefox (unassigned) 10 min, Code again 2 min later: the
    // unassigned segment splits the run, so two drafts.
    assert.equal((await app.session.findAll(".draft-modal .draft-row")).length, 2);
    await waitForContent(app, ".draft-modal .assign-name", "docs.kestrel.example");
    await app.screenshot("activity-draft");
    await app.session.click(await app.session.waitForText(".draft-modal button", "Add 2 entries"));
    await app.session.waitGone(".draft-modal");
    const rows = await app.sql("SELECT project_id, description, start, end, billable, tags FROM time_entries ORDER BY start");
    assert.deepEqual(rows, [
      { project_id: kestrel.id, description: "Code", start: iso(base), end: iso(base + 10 * MIN), billable: 1, tags: "" },
      { project_id: kestrel.id, description: "Code", start: iso(base + 22 * MIN), end: iso(base + 30 * MIN), billable: 1, tags: "" },
    ]);
  });
});

// The review drafts today's activity up to now, and in the first half hour
// after midnight today has no half hour of it. So this run, the application
// and its seed alike, takes a zone where it is now about noon, and its
// segments lie an hour after the start of that local day.
function zoneAtNoon() {
  let offset = 12 - new Date().getUTCHours();
  if (offset > 14) offset -= 24;
  return offset === 0 ? "Etc/UTC" : `Etc/GMT${offset > 0 ? "-" : "+"}${Math.abs(offset)}`;
}

describe("daily review", { timeout: 180000 }, () => {
  let app;
  let kestrel;
  let reviewBase;
  const zone = process.env.TZ;
  before(async () => {
    process.env.TZ = zoneAtNoon();
    const today = new Date();
    today.setHours(0, 0, 0, 0);
    reviewBase = today.getTime() + 3600_000;
    const reviewSegments = segments.map((s) => ({ ...s, start: s.start - base + reviewBase, end: s.end - base + reviewBase }));
    app = await launchApp({
      name: "daily-review",
      seed: async (ctx) => {
        await seed(ctx, reviewSegments);
        const [p] = await ctx.sql("SELECT id FROM projects WHERE name = 'Kestrel'");
        await ctx.invoke([{ cmd: "create_rule", args: { matchType: "app", pattern: "Code", projectId: p.id } }]);
        await ctx.sql("INSERT INTO meta (key, value) VALUES ('auto_tracking', 'on') ON CONFLICT(key) DO UPDATE SET value = 'on'");
      },
      ready: ".sidebar",
    });
    [kestrel] = await app.sql("SELECT id FROM projects WHERE name = 'Kestrel'");
    // Review hour 0: the clock is always past it, so today is reviewed.
    await app.session.execute(
      `localStorage.setItem("brindlecove.settings", JSON.stringify({ dailyReviewEnabled: true, dailyReviewHour: 0 }));
       location.reload();`,
    );
    await waitUntil(() => app.session.execute("return document.readyState === 'complete' && !!document.querySelector('.sidebar')"), {
      timeout: 20000,
    });
  });
  after(async () => {
    await app?.close();
    if (zone === undefined) delete process.env.TZ;
    else process.env.TZ = zone;
  });

  test("past the review hour the card offers today's drafts on the timer view", async () => {
    const card = await app.session.waitFor(".review-card", { timeout: 20000 });
    await app.session.waitForText(".review-title", "Today, already drafted");
    const [sub] = await texts(app, ".review-sub");
    assert.match(sub, /^18m across Kestrel · 2 entries from your activity$/);
    assert.ok(card);
    await app.screenshot("timer-daily-review");
  });

  test("the notifier told the user once", async () => {
    await waitUntil(() => app.notifications().some((n) => n.title === "Your day is drafted"), { timeout: 15000 });
    assert.deepEqual(
      app.notifications().filter((n) => n.title === "Your day is drafted"),
      [{ title: "Your day is drafted", body: "18m across 1 project, ready to accept in Brindlecove." }],
    );
  });

  test("Accept all books the drafts and the card goes", async () => {
    await app.session.click(await app.session.waitForText(".review-card button", "Accept all"));
    await app.session.waitForText(".review-card.done .review-title", "Booked. 18m added to your timesheet.");
    await app.session.waitGone(".review-card", { timeout: 5000 });
    const rows = await app.sql("SELECT project_id, start, end FROM time_entries ORDER BY start");
    assert.deepEqual(rows, [
      { project_id: kestrel.id, start: iso(reviewBase), end: iso(reviewBase + 10 * MIN) },
      { project_id: kestrel.id, start: iso(reviewBase + 22 * MIN), end: iso(reviewBase + 30 * MIN) },
    ]);
    const stored = JSON.parse(await app.session.execute('return localStorage.getItem("brindlecove.dailyReview")'));
    assert.equal(Object.values(stored.days)[0], "accepted");
  });
});

describe("activity with a segment whose times cannot be read", { timeout: 180000 }, () => {
  let app;
  // Minutes after today's midnight, so the day holds them at any hour.
  const good = [
    { id: "g1", app: "Code", detail: null, start: midnight + 1 * MIN, end: midnight + 11 * MIN },
    { id: "g2", app: "Firefox", detail: "docs.kestrel.example", start: midnight + 12 * MIN, end: midnight + 17 * MIN },
  ];
  before(async () => {
    app = await launchApp({
      name: "activity-bad-segment",
      seed: async (ctx) => {
        await seed(ctx, good);
        // Minute 99: inside the day as text, so the core lists it, yet no time.
        const bad = iso(midnight + MIN).replace(/:01:00\.000Z$/, ":99:00.000Z");
        await ctx.sql(`INSERT INTO activity_segments (id, app, detail, start, end, created_at) VALUES
                         ('bad', 'Broken', NULL, ${sqlQuote(bad)}, ${sqlQuote(iso(midnight + 20 * MIN))}, 'x')`);
      },
      ready: ".sidebar",
    });
    await app.session.waitGone(".main > .empty");
    await app.session.press(Keys.CONTROL, "5");
    await app.session.waitForText(".view-head h1", "Activity");
  });
  after(async () => {
    await app?.close();
  });

  test("every other segment and its figures show; the bad one counts 0 and reads —", async () => {
    await waitForContent(app, ".activity-view .entry-desc", "Broken");
    assert.equal((await app.session.findAll(".view-failed")).length, 0, "the view drew");
    const descs = await texts(app, ".activity-view .entry-desc");
    assert.deepEqual([...descs].sort(), ["Broken", "Code", "docs.kestrel.example"]);
    const ranges = await texts(app, ".activity-view .entry-range");
    assert.match(ranges[descs.indexOf("Broken")], /—/);
    assert.doesNotMatch(ranges[descs.indexOf("Code")], /—/);
    assert.equal((await texts(app, ".activity-view .entry-dur"))[descs.indexOf("Broken")], "0m");
    assert.equal((await texts(app, ".activity-view .stat-value"))[0], "15m");
    await app.screenshotBothSizes("activity-bad-segment");
  });
});
