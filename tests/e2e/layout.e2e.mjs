// Every view of the main window on two years of history, at the default
// window size and at the smallest one, read from the page as a person
// would see it: no text cut or pushed out of its box, no chip or figure
// broken over two lines, no drop-down too narrow for its choice, bars that
// are drawn, the timer's description wide enough to type in, and each view
// opened at its top. Screenshots of every view at both sizes.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import os from "node:os";
import path from "node:path";
import fs from "node:fs";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const ZONE = "America/New_York";
process.env.TZ = ZONE;

const DAY_MS = 86_400_000;
const at = (day, hour, minute = 0) =>
  new Date(day.getFullYear(), day.getMonth(), day.getDate(), hour, minute);
const daysBack = (today, n) => new Date(today.getFullYear(), today.getMonth(), today.getDate() - n);

const PROJECTS = [
  { name: "Mobile app", client: "Orchard Labs", color: "#6366f1", hourly_rate: 120, budget_hours: 40, budget_period: "month" },
  { name: "Website redesign", client: "Vantrell Inc.", color: "#ec4899", hourly_rate: 95, budget_hours: 600, budget_period: "total" },
  { name: "Quarterly reporting", client: "Harbor & Finch Accountants", color: "#10b981", hourly_rate: 80, budget_hours: null, budget_period: null },
  { name: "Internal tooling", client: null, color: "#f59e0b", hourly_rate: null, budget_hours: 10, budget_period: "month" },
  { name: "Support", client: "Orchard Labs", color: "#0ea5e9", hourly_rate: 60, budget_hours: null, budget_period: null },
];
const DESCRIPTIONS = [
  "Sprint planning with the product team",
  "Design review",
  "Fix login flow on older devices",
  "Write the monthly report for the board and send it round",
  "Email",
];
const TAGS = ["", "design", "meetings,client", "admin", "research,design,long-tag-name"];
const APPS = ["Firefox", "Visual Studio Code", "Terminal", "Slack", "LibreOffice Writer", "Thunderbird Mail"];

// Two years of working days before today, three or four entries a day, all
// finished; today two finished ones and one that runs from 00:00.
function historyEntries(today, ids) {
  const list = [];
  for (let k = 1; k <= 730; k++) {
    const day = daysBack(today, k);
    if (day.getDay() === 0 || day.getDay() === 6) continue;
    const count = 3 + (k % 2);
    for (let i = 0; i < count; i++) {
      const start = at(day, 8 + i * 2, (k * 7) % 45);
      const minutes = 30 + ((k * 13 + i * 29) % 90);
      list.push({
        projectId: ids[(k + i) % ids.length],
        description: DESCRIPTIONS[(k + i) % DESCRIPTIONS.length],
        start: start.toISOString(),
        end: new Date(start.getTime() + minutes * 60_000).toISOString(),
        billable: (k + i) % 7 !== 0,
        tags: TAGS[(k * 3 + i) % TAGS.length],
      });
    }
  }
  return list;
}

async function seed({ invoke, sql, dataHome }) {
  const projects = await invoke(
    PROJECTS.map((p) => ({ cmd: "create_project", args: { input: { ...p, archived: false } } })),
  );
  const ids = projects.map((p) => p.id);
  const today = daysBack(new Date(), 0);
  const entries = historyEntries(today, ids);
  // Today: the first hours of the day, so the entries are never in the future.
  entries.push({
    projectId: ids[0],
    description: DESCRIPTIONS[3],
    start: today.toISOString(),
    end: new Date(today.getTime() + 60_000).toISOString(),
    billable: false,
    tags: "research,design,long-tag-name",
  });
  for (let i = 0; i < entries.length; i += 500) {
    await invoke(entries.slice(i, i + 500).map((args) => ({ cmd: "create_entry", args })));
  }
  await invoke([
    { cmd: "start_timer", args: { projectId: ids[0], description: "" } },
    { cmd: "create_rule", args: { matchType: "app", pattern: "Visual Studio Code", projectId: ids[0] } },
    { cmd: "create_rule", args: { matchType: "domain", pattern: "docs.orchardlabs.example", projectId: ids[4] } },
  ]);

  // Today's activity, whatever the hour: the view lists the whole local day.
  const rows = [];
  for (let i = 0; i < 40; i++) {
    const start = new Date(today.getTime() + (7 * 60 + i * 17) * 60_000);
    const end = new Date(start.getTime() + (4 + (i % 11)) * 60_000);
    const app = APPS[i % APPS.length];
    const detail = app === "Firefox" ? (i % 3 === 0 ? "docs.orchardlabs.example" : "news.ycombinator.example") : null;
    rows.push(`('seg${i}', '${app}', ${detail ? `'${detail}'` : "NULL"}, '${start.toISOString()}', '${end.toISOString()}', '${start.toISOString()}')`);
  }
  await sql(`INSERT INTO activity_segments (id, app, detail, start, "end", created_at) VALUES ${rows.join(",")};`);

  // Saved invoices of every status, one of them overdue.
  const issue = (n) => daysBack(today, n).toISOString();
  const dueKey = (n) => {
    const d = daysBack(today, n);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  };
  const invoices = [
    ["inv1", "INV-202401", "Orchard Labs", "sent", 4812.5, dueKey(20)],
    ["inv2", "INV-202402", "Vantrell Inc.", "paid", 12040, dueKey(40)],
    ["inv3", "INV-202403", "Harbor & Finch Accountants", "draft", 960, null],
    ["inv4", "INV-202404-REVISED", "Orchard Labs", "sent", 18250.75, dueKey(-20)],
  ];
  await sql(
    "INSERT INTO invoices (id, number, client, status, currency, issue_date, from_ts, to_ts, subtotal, tax_rate, tax_amount, total, due_date, lines_json, created_at) VALUES " +
      invoices
        .map(([id, number, client, status, total, due], i) =>
          `('${id}', '${number}', '${client}', '${status}', '$', '1/${i + 5}/2025', '${issue(60)}', '${issue(30)}', ${total}, 0, 0, ${total}, ${due ? `'${due}'` : "NULL"}, '[]', '${issue(10 - i)}')`)
        .join(",") + ";",
  );

  // Two teammates' timesheets: the user's own last month, exported and
  // imported back under two names.
  const from = new Date(today.getFullYear(), today.getMonth() - 1, 1).toISOString();
  const to = new Date(today.getFullYear(), today.getMonth(), 1).toISOString();
  for (const member of ["Maya Okafor", "Jonas Lindqvist-Berg"]) {
    const file = path.join(dataHome, `${member.replace(/\W+/g, "-")}.bcteam`);
    await invoke([
      { cmd: "export_team_timesheet", args: { path: file, member, from, to } },
      { cmd: "import_team_timesheet", args: { path: file } },
    ]);
  }
}

const VIEWS = [
  ["1", "timer", ".timer-view .day-group"],
  ["2", "timeline", ".timeline-view .tl-block"],
  ["3", "projects", ".projects-view .project-row"],
  ["4", "reports", ".reports-view .report-hero"],
  ["5", "activity", ".activity-view .bar-row"],
  ["6", "invoices", ".invoices-view .inv-form"],
  ["7", "team", ".team-view .bar-row"],
  ["8", "settings", ".settings-view .report-block"],
];

// What a person would find cut, pushed out or squeezed in the view, read
// from the page: the elements of the main area (and an open dialog) whose
// own text is wider than their box, the chips, pills and figures broken
// over two lines, and the drop-downs too narrow for their chosen text.
const PROBLEMS = `
  const roots = [...document.querySelectorAll(arguments[0])];
  const out = [];
  const name = (el) => el.tagName.toLowerCase() + (el.className && typeof el.className === "string" ? "." + el.className.trim().split(/\\s+/).join(".") : "");
  const ownText = (el) => [...el.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim() !== "");
  // Lines of the element's text: a box that starts below the bottom of
  // every box before it starts a new one (caps and icons of another size
  // share the line).
  const lines = (el) => {
    const rects = [];
    const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = walk.nextNode(); n; n = walk.nextNode()) {
      if (n.textContent.trim() === "") continue;
      const r = document.createRange();
      r.selectNodeContents(n);
      for (const rect of r.getClientRects()) if (rect.width > 0.5) rects.push(rect);
    }
    rects.sort((a, b) => a.top - b.top);
    let count = 0;
    let bottom = -Infinity;
    for (const rect of rects) {
      if (rect.top >= bottom - 2) {
        count++;
        bottom = rect.bottom;
      } else bottom = Math.max(bottom, rect.bottom);
    }
    return count;
  };
  const canvas = document.createElement("canvas").getContext("2d");
  for (const root of roots) {
    for (const el of root.querySelectorAll("*")) {
      const cs = getComputedStyle(el);
      if (cs.display === "none" || cs.visibility === "hidden" || el.closest("[aria-hidden=true]")) continue;
      const text = el.textContent.trim().slice(0, 60);
      if (el.tagName === "SELECT") {
        const opt = el.selectedOptions[0];
        if (!opt) continue;
        canvas.font = cs.font;
        const need = canvas.measureText(opt.text).width + parseFloat(cs.paddingLeft) + parseFloat(cs.paddingRight);
        if (el.clientWidth + 1 < need) out.push({ what: "select too narrow", el: name(el), text: opt.text, width: el.clientWidth, need: Math.ceil(need) });
        continue;
      }
      if (cs.display.startsWith("inline") && cs.display !== "inline-block" && cs.display !== "inline-flex" && cs.display !== "inline-grid") continue;
      if (!ownText(el)) continue;
      if (el.scrollWidth > el.clientWidth + 1) out.push({ what: "text wider than its box", el: name(el), text, scroll: el.scrollWidth, client: el.clientWidth });
      if (el.matches(arguments[1]) && lines(el) > 1) out.push({ what: "broken over lines", el: name(el), text });
    }
  }
  return out;`;

// Chips, pills, captions, totals and heads that read as one line.
const ONE_LINE = [
  ".tag-chip", ".nb-chip", ".status-pill", ".rule-type", ".today-tile-sub", ".today-tile-label", ".day-total",
  ".entry-dur", ".entry-range", ".stat-value", ".stat-label", ".inv-hist-total", ".inv-hist-num", ".bar-value",
  ".hero-label", ".hero-value", ".range-tab", ".btn", ".view-head h1", ".day-nav-label", ".project-total",
  ".project-rate", ".budget-text", ".zoom-level", ".timer-clock", ".assign-dur",
].join(",");

describe("every view at both window sizes", { timeout: 600000 }, () => {
  let app;
  let s;
  before(async () => {
    app = await launchApp({
      name: "layout",
      seed,
      env: { TZ: ZONE, LANG: "en_US.UTF-8", LC_ALL: "en_US.UTF-8" },
      ready: ".timer-bar",
    });
    s = app.session;
    await s.waitFor(".timer-view .day-group", { timeout: 30000 });
  });
  after(() => app?.close());

  const resize = (width, height) => s.resize(width, height);
  const problems = (roots = ".main .view") => s.execute(PROBLEMS, roots, ONE_LINE);
  // Past the dialogs' entrance.
  const settle = () => new Promise((r) => setTimeout(r, 400));

  for (const [width, height] of [[1120, 800], [840, 600]]) {
    test(`${width} × ${height}: every view laid out whole, at its top`, async () => {
      await resize(width, height);
      const found = [];
      for (const [key, view, ready] of VIEWS) {
        await s.press(Keys.CONTROL, key);
        await s.waitFor(ready, { timeout: 20000 });
        // Data and fonts in place, two frames drawn.
        await s.executeAsync("const done = arguments[0]; document.fonts.ready.then(() => requestAnimationFrame(() => requestAnimationFrame(() => done(1))));");
        await new Promise((r) => setTimeout(r, 400));
        const top = await s.execute("return document.querySelector('.main').scrollTop");
        if (top !== 0) found.push({ view, what: "opens scrolled", top });
        await app.screenshot(`layout-${view}-${width}x${height}`);
        for (const p of await problems()) found.push({ view, ...p });
        const tracks = await s.execute(
          "return [...document.querySelectorAll('.main .bar-track')].map((t) => [t.getBoundingClientRect().width, t.firstElementChild ? t.firstElementChild.getBoundingClientRect().width : 0])",
        );
        if (tracks.some(([track]) => !(track > 0))) found.push({ view, what: "bar tracks of no width", tracks });
        if (tracks.length > 0 && !(Math.max(...tracks.map(([, fill]) => fill)) > 0)) found.push({ view, what: "no bar drawn" });
        if (view === "invoices") {
          await s.execute("document.querySelectorAll('.invoices-view .range-tab')[1].click()");
          await s.waitFor(".invoices-view .inv-hist-row");
          await new Promise((r) => setTimeout(r, 300));
          await app.screenshot(`layout-invoices-history-${width}x${height}`);
          for (const p of await problems()) found.push({ view: "invoices history", ...p });
          // The numbers stand in one column, pill or not.
          const lefts = await s.execute(
            "return [...document.querySelectorAll('.inv-hist-num')].map((n) => Math.round(n.getBoundingClientRect().left))",
          );
          if (new Set(lefts).size !== 1) found.push({ view, what: "invoice numbers out of line", lefts });
        }
        if (view === "projects") {
          const meters = await s.execute(
            "return [...document.querySelectorAll('.budget-meter')].map((m) => Math.round(m.getBoundingClientRect().width))",
          );
          assert.ok(meters.length >= 2, "the seed gives budget meters");
          if (new Set(meters).size !== 1) found.push({ view, what: "budget meters of different lengths", meters });
        }
        // The next view must open at its top from the bottom of this one.
        await s.execute("const m = document.querySelector('.main'); m.scrollTop = m.scrollHeight;");
      }
      if (found.length > 0) console.log(JSON.stringify(found, null, 1));
      assert.deepEqual(found, []);
    });
  }

  test("the timer bar at every width from 840 up keeps the description and the project's whole name", async () => {
    await s.press(Keys.CONTROL, "1");
    await s.waitFor(".timer-view .timer-bar");
    for (const width of [840, 880, 900, 960, 1000, 1060, 1120, 1200, 1280, 1440]) {
      await resize(width, 700);
      await s.executeAsync("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(1)));");
      const bar = await s.execute(`
        const bar = document.querySelector(".timer-bar");
        const desc = bar.querySelector(".timer-desc").getBoundingClientRect();
        const b = bar.getBoundingClientRect();
        const inside = [...bar.querySelectorAll("input, select, button, .timer-clock")].every((el) => {
          const r = el.getBoundingClientRect();
          return r.left >= b.left - 0.5 && r.right <= b.right + 0.5;
        });
        return { desc: desc.width, inside, project: bar.querySelector("select").selectedOptions[0].text };`);
      assert.equal(bar.project, "Orchard Labs · Mobile app");
      assert.ok(bar.desc >= 240, `${width}: the description is ${bar.desc} px wide`);
      assert.ok(bar.inside, `${width}: every control inside the bar`);
      assert.deepEqual(await problems(".timer-bar"), [], `${width}: nothing cut in the bar`);
      if (width === 840 || width === 1120) await app.screenshot(`layout-timer-bar-${width}`);
    }
    await resize(1120, 800);
  });

  test("a timer that has run for days shows its whole clock", async () => {
    const running = await app.invoke("get_running_entry");
    const edit = (start) =>
      app.invoke("update_entry", { id: running.id, projectId: running.project_id, description: running.description, start, end: null });
    await edit(new Date(Date.now() - 123 * 3_600_000).toISOString());
    try {
      await app.emit("timer-changed");
      await s.press(Keys.CONTROL, "1");
      await waitUntil(async () => /^12\d:\d\d:\d\d$/.test(await s.execute("return document.querySelector('.timer-clock').textContent")), {
        message: "the clock past 100 hours",
      });
      for (const width of [840, 1120]) {
        await resize(width, 700);
        await s.executeAsync("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(1)));");
        assert.deepEqual(await problems(".timer-bar"), [], `${width}: nothing cut in the bar`);
      }
    } finally {
      await edit(running.start);
      await app.emit("timer-changed");
      await resize(1120, 800);
    }
  });

  test("dialogs keep to their width and show their controls whole", async () => {
    await resize(840, 600);
    await s.press(Keys.CONTROL, "5");
    await s.waitFor(".activity-view .bar-row");
    await (await s.find(".activity-view .head-tools .btn.primary")).click();
    await s.waitFor(".draft-modal .assign-row");
    const width = await s.execute("return document.querySelector('.draft-modal').getBoundingClientRect().width");
    assert.ok(width <= 460, `the draft dialog is ${width} px wide`);
    await settle();
    await app.screenshot("layout-draft-dialog-840x600");
    assert.deepEqual(await problems(".modal"), []);
    await s.press(Keys.ESCAPE);
    await s.waitGone(".draft-modal");

    // The other dialogs: at most 460 px wide, nothing cut, at the smallest size.
    const others = [
      ["1", ".timer-view .head-tools .btn.ghost", "", ".entry-editor"],
      ["3", ".projects-view .view-head .btn.primary", "", ".project-modal"],
      ["5", '.activity-view .entry-actions .icon-btn[title^="Auto-assign"]', "", ".rule-modal"],
      ["7", ".team-view .head-tools .btn.ghost", "", ".team-modal"],
      ["8", ".settings-view .settings-actions .btn", "Export backup", ".backup-modal"],
    ];
    for (const [key, opener, text, dialog] of others) {
      await s.press(Keys.CONTROL, key);
      await s.waitFor(opener);
      await s.execute(
        "[...document.querySelectorAll(arguments[0])].find((b) => b.textContent.includes(arguments[1])).click()",
        opener,
        text,
      );
      await s.waitFor(dialog);
      await settle();
      const w = await s.execute("return document.querySelector(arguments[0]).getBoundingClientRect().width", dialog);
      assert.ok(w <= 460, `${dialog} is ${w} px wide`);
      await app.screenshot(`layout-dialog-${dialog.slice(1)}-840x600`);
      assert.deepEqual(await problems(".modal"), [], dialog);
      await s.press(Keys.ESCAPE);
      await s.waitGone(dialog);
    }

    await s.press("?");
    await s.waitFor(".shortcuts-modal");
    await settle();
    await app.screenshot("layout-cheatsheet-840x600");
    assert.deepEqual(await problems(".modal"), []);
    // Every row's text starts in one column.
    const lefts = await s.execute(
      "return [...document.querySelectorAll('.shortcut-what')].map((w) => Math.round(w.getBoundingClientRect().left))",
    );
    assert.equal(new Set(lefts).size, 1, `cheatsheet texts start at ${lefts}`);
    await s.press(Keys.ESCAPE);
    await s.waitGone(".shortcuts-modal");
  });
});
