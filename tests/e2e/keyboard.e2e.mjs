// The application by keyboard alone: an entry reached with Tab, opened with
// Enter, edited and saved with Enter (checked in the database); a timeline
// block opened the same way; and every dialog closed with Escape, without
// saving, the focus back on what opened it.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const ZONE = "America/New_York";
process.env.TZ = ZONE;

// Yesterday, so the entries are finished and in the past at any hour.
const day = new Date();
const yesterday = new Date(day.getFullYear(), day.getMonth(), day.getDate() - 1);
const at = (h, m = 0) => new Date(yesterday.getFullYear(), yesterday.getMonth(), yesterday.getDate(), h, m);

async function seed({ invoke, sql }) {
  const [p] = await invoke([
    { cmd: "create_project", args: { input: { name: "Mobile app", client: "Orchard Labs", color: "#6366f1", hourly_rate: 90, budget_hours: null, budget_period: null, archived: false } } },
  ]);
  await invoke([
    { cmd: "create_entry", args: { projectId: p.id, description: "Plan the sprint", start: at(9).toISOString(), end: at(10).toISOString() } },
    { cmd: "create_entry", args: { projectId: p.id, description: "Review", start: at(11).toISOString(), end: at(12).toISOString() } },
  ]);
  // Activity of today's first minutes: the view shows the whole local day.
  const midnight = new Date(day.getFullYear(), day.getMonth(), day.getDate());
  const start = midnight.toISOString();
  const end = new Date(midnight.getTime() + 5 * 60_000).toISOString();
  await sql(`INSERT INTO activity_segments (id, app, detail, start, "end", created_at) VALUES ('s1', 'Terminal', NULL, '${start}', '${end}', '${start}');`);
}

// What has the focus, by class and text.
const FOCUSED = `
  const el = document.activeElement;
  return el ? { cls: typeof el.className === "string" ? el.className : "", text: (el.textContent || el.value || "").trim().slice(0, 80), label: el.getAttribute("aria-label") || el.title || "" } : null;`;

describe("the application by keyboard", { timeout: 300000 }, () => {
  let app;
  let s;
  before(async () => {
    app = await launchApp({ name: "keyboard", seed, env: { TZ: ZONE }, ready: ".timer-view .entry-row" });
    s = app.session;
  });
  after(() => app?.close());

  const focused = () => s.execute(FOCUSED);
  // Presses Tab until the focus is on an element matching css (at most n times).
  const tabTo = async (css, n = 40) => {
    for (let i = 0; i < n; i++) {
      if (await s.execute("return document.activeElement && document.activeElement.matches(arguments[0])", css)) return;
      await s.press(Keys.TAB);
    }
    throw new Error(`Tab never reached ${css}`);
  };
  const isFocused = (css) => s.execute("return !!document.activeElement && document.activeElement.matches(arguments[0])", css);

  test("Tab reaches an entry, Enter opens it, Enter in the description saves the change", async () => {
    await s.execute("document.activeElement && document.activeElement.blur()");
    await tabTo(".entry-row");
    const row = await focused();
    assert.match(row.label, /^Review, /);
    // Visible focus: the row draws an outline of its own.
    assert.notEqual(await s.execute("return getComputedStyle(document.activeElement).outlineStyle"), "none");
    await s.press(Keys.ENTER);
    await s.waitFor(".entry-editor");
    assert.ok(await isFocused(".entry-editor input[type=text]"), "the description takes the focus");
    await s.press(Keys.CONTROL, "a");
    await s.type("Review the release notes");
    await s.press(Keys.ENTER);
    await s.waitGone(".entry-editor");
    const rows = await waitUntil(async () => {
      const r = await app.sql("SELECT description FROM time_entries WHERE description = 'Review the release notes'");
      return r.length === 1 ? r : null;
    }, { message: "the saved description" });
    assert.equal(rows.length, 1);
    assert.ok(await isFocused(".entry-row"), "the focus is back on the row");
    await app.screenshot("keyboard-entry-saved");
  });

  test("Escape closes the entry editor without saving and gives the focus back to the row", async () => {
    await tabTo(".entry-row");
    const before = await focused();
    await s.press(Keys.SPACE);
    await s.waitFor(".entry-editor");
    await s.type(" and more");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".entry-editor");
    assert.deepEqual(await focused(), before);
    const rows = await app.sql("SELECT description FROM time_entries WHERE description LIKE '% and more'");
    assert.equal(rows.length, 0);
  });

  test("the timer bar's description shows where the focus is while a timer runs", async () => {
    await (await s.find(".timer-btn.start")).click();
    await s.waitFor(".timer-bar.running");
    const desc = await s.find(".timer-desc");
    await desc.click();
    const look = await s.execute("const cs = getComputedStyle(document.activeElement); return [document.activeElement.className, cs.boxShadow, cs.backgroundColor]");
    assert.equal(look[0], "timer-desc");
    assert.notEqual(look[1], "none");
    await app.screenshot("keyboard-timer-desc-focus");
    await (await s.find(".timer-btn.stop")).click();
    await s.waitGone(".timer-bar.running");
  });

  // Each dialog: how to reach its opener, the dialog's selector.
  const DIALOGS = [
    ["entry editor (Manual)", "1", ".timer-view .head-tools .btn.ghost", ".entry-editor"],
    ["project editor", "3", ".projects-view .view-head .btn.primary", ".project-modal"],
    ["rule dialog", "5", '.activity-view .entry-actions .icon-btn[title^="Auto-assign"]', ".rule-modal"],
    ["draft timesheet", "5", ".activity-view .head-tools .btn.primary", ".draft-modal"],
    ["team export", "7", ".team-view .head-tools .btn.ghost", ".team-modal"],
    ["backup dialog", "8", ".settings-view .settings-actions .btn", ".backup-modal", "Export backup"],
    ["restore dialog", "8", ".settings-view .settings-actions .btn", ".backup-modal", "Restore backup"],
  ];
  for (const [name, view, opener, dialog, text = ""] of DIALOGS) {
    test(`Escape closes the ${name} and the focus returns to its opener`, async () => {
      await s.press(Keys.CONTROL, view);
      await s.waitFor(opener);
      const el = await s.execute(
        "return [...document.querySelectorAll(arguments[0])].find((b) => b.textContent.includes(arguments[1]))",
        opener,
        text,
      );
      // Focus the opener the way Tab would, then open it from the keyboard.
      await s.execute("arguments[0].focus()", el);
      await s.press(Keys.ENTER);
      await s.waitFor(dialog);
      assert.ok(await s.execute("return !!document.activeElement.closest(arguments[0])", dialog), "the focus is in the dialog");
      // Named for assistive technology as the engine computes it.
      const box = await s.find(`${dialog}[role=dialog], ${dialog} [role=dialog], [role=dialog]:has(${dialog})`);
      assert.equal(await s.cmd("GET", `/element/${box.id}/computedrole`), "dialog");
      assert.notEqual((await s.cmd("GET", `/element/${box.id}/computedlabel`)).trim(), "", `${name}: an accessible name`);
      await s.press(Keys.ESCAPE);
      await s.waitGone(dialog);
      assert.ok(await s.execute("return document.activeElement === arguments[0]", el), `${name}: the focus is back on its opener`);
    });
  }

  test("Escape closes the cheatsheet and the palette, the focus back where it was", async () => {
    await s.press(Keys.CONTROL, "1");
    await tabTo(".entry-row");
    const row = await focused();
    await s.press("?");
    await s.waitFor(".shortcuts-modal");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".shortcuts-modal");
    assert.deepEqual(await focused(), row);
    await s.press(Keys.CONTROL, "k");
    await s.waitFor(".palette");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".palette");
    assert.deepEqual(await focused(), row);
  });

  test("a timeline block takes the focus and opens with Enter", async () => {
    await s.press(Keys.CONTROL, "2");
    await s.waitFor(".timeline-view");
    // Yesterday's blocks.
    await (await s.find('.timeline-view .day-nav .icon-btn[title="Previous day"]')).click();
    await s.waitFor(".tl-block[role=button]");
    await tabTo(".tl-block");
    await s.press(Keys.ENTER);
    await s.waitFor(".entry-editor");
    await app.screenshot("keyboard-timeline-block-opened");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".entry-editor");
    assert.ok(await isFocused(".tl-block"), "the focus is back on the block");
  });

  test("Tab past the last control comes back to the first, and Shift+Tab goes round the other way", async () => {
    await s.press(Keys.CONTROL, "1");
    await s.waitFor(".timer-view .entry-row");
    const ends = `
      const list = [...document.querySelectorAll('a[href], button, input, select, textarea, [tabindex]:not([tabindex="-1"])')]
        .filter((el) => !el.disabled && el.tabIndex >= 0 && el.checkVisibility({ visibilityProperty: true }));
      return [list[0], list[list.length - 1]];`;
    const [first, last] = await s.execute(ends);
    await s.execute("arguments[0].focus()", last);
    await s.press(Keys.TAB);
    assert.ok(await s.execute("return document.hasFocus() && document.activeElement === arguments[0]", first), "Tab from the last control reaches the first");
    await s.press(Keys.SHIFT, Keys.TAB);
    assert.ok(await s.execute("return document.hasFocus() && document.activeElement === arguments[0]", last), "Shift+Tab from the first reaches the last");
    await app.screenshot("keyboard-tab-wrapped");
  });

  test("a custom reports range whose From is after its To is refused with a word", async () => {
    await s.press(Keys.CONTROL, "4");
    await (await s.waitForText(".reports-view .range-tab", "Custom")).click();
    const from = await s.waitFor('input[aria-label="From"]');
    const set = (el, value) =>
      s.execute(
        "const el = arguments[0]; Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, arguments[1]); el.dispatchEvent(new Event('input', { bubbles: true })); el.dispatchEvent(new Event('change', { bubbles: true }));",
        el,
        value,
      );
    const key = (d) => `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
    await set(await s.find('input[aria-label="To"]'), key(day));
    await set(from, key(yesterday));
    await s.waitForText(".reports-view .hero-value", "2h 0m");
    await set(from, key(new Date(day.getFullYear(), day.getMonth(), day.getDate() + 2)));
    await s.waitForText(".reports-view [role=alert]", "From is after To");
    // The figures stay those of the last days that could be shown.
    assert.equal(await (await s.find(".reports-view .hero-value")).text(), "2h 0m");
    await app.screenshot("keyboard-reports-range-refused-1120x800");
    await s.cmd("POST", "/window/rect", { width: 840, height: 600 });
    await waitUntil(async () => (await s.execute("return window.innerWidth")) === 840, { message: "the window at 840" });
    await s.executeAsync("const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(1)));");
    await app.screenshot("keyboard-reports-range-refused-840x600");
    await s.cmd("POST", "/window/rect", { width: 1120, height: 800 });
  });

  // No system tray runs in the test session; the test application makes
  // the very call the tray icon's click makes.
  test("Escape puts the heads-up panel away", async () => {
    const mainHandle = await s.cmd("GET", "/window");
    await app.control("toggle-hud");
    const hudHandle = await waitUntil(async () => (await s.cmd("GET", "/window/handles")).find((h) => h !== mainHandle), {
      message: "the heads-up window's page",
    });
    await s.cmd("POST", "/window", { handle: hudHandle });
    try {
      await s.waitFor(".hud-panel");
      await waitUntil(() => s.execute("return document.visibilityState === 'visible' && document.hasFocus()"), {
        message: "the panel shown and focused",
      });
      // A real key through the X server: the window takes it before its page.
      execFileSync("xdotool", ["key", "Escape"]);
      await waitUntil(() => s.execute("return document.visibilityState === 'hidden'"), { message: "the panel hidden after Escape" });
    } finally {
      await s.cmd("POST", "/window", { handle: mainHandle });
    }
  });
});

