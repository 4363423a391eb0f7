// Every key cap and key hint names a key of this keyboard, and pressing it
// as named does what it says: the welcome steps, Quick add, the palette's
// view hints, the cheatsheet and the heads-up panel.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Keys, launchApp, paths } from "./lib/index.mjs";

const VIEWS = ["Timer", "Timeline", "Projects", "Reports", "Activity", "Invoices", "Team", "Settings"];
const MAC_KEYS = /[⌘⌥⌃]/;

const texts = (s, css) =>
  s.execute("return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent)", css);
const pageText = (s) => s.execute("return document.body.textContent");

describe("key caps on this keyboard", { timeout: 240000 }, () => {
  let app;
  let s;
  before(async () => {
    app = await launchApp({ name: "key-caps", ready: ".sidebar" });
    s = app.session;
    await s.waitFor(".welcome-step");
  });
  after(() => app?.close());

  test("the welcome steps and Quick add name Ctrl+K, and Ctrl+K opens the palette", async () => {
    assert.deepEqual(await texts(s, ".welcome-step .kbd"), ["S", "Ctrl+K"]);
    const quickAdd = (await texts(s, ".head-tools .btn.primary .kbd, .btn.primary .kbd")).filter((t) => t !== "");
    assert.ok(quickAdd.includes("Ctrl+K"), `Quick add shows ${quickAdd}`);
    assert.doesNotMatch(await pageText(s), MAC_KEYS);
    await app.screenshotBothSizes("key-caps-welcome");

    await s.press(Keys.CONTROL, "k");
    await s.waitFor(".palette input, .modal-overlay input");
    // The view rows are listed with their keys.
    const hints = await texts(s, ".modal-overlay .kbd");
    for (let n = 1; n <= 8; n++) assert.ok(hints.includes(`Ctrl+${n}`), `the palette names Ctrl+${n}: ${hints}`);
    assert.doesNotMatch(await pageText(s), MAC_KEYS);
    await app.screenshotBothSizes("key-caps-palette");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".modal-overlay");
  });

  test("each Ctrl+n the palette names shows its view", async () => {
    for (let n = 8; n >= 1; n--) {
      await s.press(Keys.CONTROL, String(n));
      await s.waitForText(".view-head h1", VIEWS[n - 1]);
    }
  });

  test("the cheatsheet shows Ctrl+K, Super+Alt+T and Ctrl+1 – Ctrl+8", async () => {
    await s.press("?");
    await s.waitFor(".shortcuts-modal");
    const caps = await texts(s, ".shortcuts-modal .kbd");
    for (const cap of ["Ctrl+K", "Super+Alt+T", "Ctrl+1", "–", "Ctrl+8"]) assert.ok(caps.includes(cap), `${cap} in ${caps}`);
    assert.doesNotMatch(await pageText(s), MAC_KEYS);
    await app.screenshotBothSizes("key-caps-cheatsheet");
    await s.press(Keys.ESCAPE);
    await s.waitGone(".modal-overlay");
  });

  test("the heads-up panel's Start names Super+Alt+T", async () => {
    await app.inHud(async () => {
      await s.waitForText(".hud-start-blank .kbd", "Super+Alt+T");
      assert.doesNotMatch(await pageText(s), MAC_KEYS);
      fs.mkdirSync(paths.screenshots, { recursive: true });
      await app.control(`snapshot hud ${path.join(paths.screenshots, "key-caps-hud.png")}`);
    });
  });
});
