// A project colour is outside text: one that names an address (from a peer,
// a backup or an older file) is drawn as the fallback grey, and the page
// never asks that address for anything, in any view that draws colours.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const FALLBACK = "rgb(195, 200, 216)"; // #c3c8d8

describe("project colours", { timeout: 180000 }, () => {
  let app;
  let server;
  const requests = [];

  before(async () => {
    server = http.createServer((req, res) => {
      requests.push(req.url);
      res.writeHead(200, { "content-type": "image/png" });
      res.end();
    });
    await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
    const base = `http://127.0.0.1:${server.address().port}`;
    // Placed from the start of the local day, so the entry is today's at any hour.
    const day = new Date();
    day.setHours(0, 0, 0, 0);
    const start = new Date(day.getTime() + 60_000);
    app = await launchApp({
      name: "project-colors",
      ready: ".sidebar",
      seed: async ({ invoke, sql }) => {
        const [p] = await invoke([{ cmd: "create_project", args: { input: { name: "Planted", color: "#22aa88" } } }]);
        await invoke([
          { cmd: "create_entry", args: { projectId: p.id, description: "Planted work", start: start.toISOString(), end: new Date(start.getTime() + 4 * 60_000).toISOString(), billable: true, tags: "" } },
          { cmd: "create_rule", args: { matchType: "app", pattern: "Planted", projectId: p.id } },
        ]);
        // Written past the commands, as a peer's record or an old file would be.
        await sql(`UPDATE projects SET color = 'url(${base}/dot.png)' WHERE id = '${p.id}'`);
        await sql(`INSERT INTO projects (id, name, color, created_at) VALUES ('p-css', 'Styled', '#abc;background:url(${base}/b.png)', '${day.toISOString()}')`);
      },
    });
  });
  after(async () => {
    await app?.close();
    server?.close();
  });

  // The dots of the planted project in the current view, as drawn.
  async function drawnColors(css) {
    return app.session.execute(
      "return [...document.querySelectorAll(arguments[0])].map((e) => getComputedStyle(e).backgroundColor)",
      css,
    );
  }

  test("every view draws the fallback and fetches nothing", async () => {
    await app.session.press(Keys.CONTROL, "1");
    await waitUntil(
      () => app.session.execute("return [...document.querySelectorAll('.entry-row')].some((e) => e.textContent.includes('Planted work'))"),
      { message: "the planted entry in the timer view" },
    );
    // A background image is asked for as soon as the element is styled.
    await new Promise((r) => setTimeout(r, 500));
    assert.deepEqual(requests, [], "requests from the timer view");
    const timer = await drawnColors(".entry-dot");
    assert.ok(timer.length > 0, "the timer draws the entry's dot");
    assert.ok(timer.every((c) => c === FALLBACK), `timer dots: ${timer}`);
    await app.screenshot("project-colors-timer");

    await app.session.press(Keys.CONTROL, "3");
    await app.session.waitForText(".view-head h1", "Projects");
    const planted = () =>
      app.session.execute(
        "return [...document.querySelectorAll('.project-row')].filter((e) => /Planted|Styled/.test(e.textContent)).map((e) => getComputedStyle(e.querySelector('.entry-dot')).backgroundColor)",
      );
    await waitUntil(async () => (await planted()).length === 2, { message: "the planted projects' rows" });
    const projects = await planted();
    assert.deepEqual(projects, [FALLBACK, FALLBACK]);
    await app.screenshot("project-colors-projects");

    await app.session.press(Keys.CONTROL, "4");
    await app.session.waitForText(".view-head h1", "Reports");
    await waitUntil(async () => (await drawnColors(".bar-dot")).length > 0, { message: "report bars" });
    assert.ok((await drawnColors(".bar-dot")).every((c) => c === FALLBACK));
    const strokes = await app.session.execute(
      "return [...document.querySelectorAll('.donut-slice')].map((e) => e.getAttribute('stroke'))",
    );
    assert.ok(strokes.length > 0, "the donut draws the planted project");
    assert.ok(strokes.every((s) => s === "#c3c8d8"), `donut strokes: ${strokes}`);
    await app.screenshot("project-colors-reports");

    await app.session.press(Keys.CONTROL, "2");
    await app.session.press(Keys.CONTROL, "8");
    await app.session.waitForText(".view-head h1", "Settings");
    await app.session.press(Keys.CONTROL, "5");
    await app.session.waitForText(".view-head h1", "Activity");

    // Any fetch would have been started by now; give a late one a moment.
    await new Promise((r) => setTimeout(r, 1000));
    assert.deepEqual(requests, []);
  });
});
