// The invoices view: preview and save an invoice for a seeded client, the
// printable document it writes, status, duplicate and delete in the history.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { Keys, launchApp, waitUntil } from "./lib/index.mjs";

const pad = (n) => String(n).padStart(2, "0");
const now = new Date();
// 90 minutes of billable time early this month.
const start = new Date(now.getFullYear(), now.getMonth(), 1, 0, 5);
const end = new Date(start.getTime() + 90 * 60000);
const number = `INV-${now.getFullYear()}${pad(now.getMonth() + 1)}`;

async function seed({ invoke }) {
  const [p] = await invoke([
    { cmd: "create_project", args: { input: { name: "Harbor site", client: "Harbor Co", color: "#22aa88", hourly_rate: 90, budget_hours: null, budget_period: null, archived: false } } },
  ]);
  await invoke([
    { cmd: "create_entry", args: { projectId: p.id, description: "Survey", start: start.toISOString(), end: end.toISOString() } },
    { cmd: "set_client_billing", args: { client: "Harbor Co", details: "1 Quay Road" } },
  ]);
}

// The tabs sit in the head, under the window's drag strip once the main area
// has scrolled: back to the top first, as a user would.
async function clickTab(app, label) {
  await app.session.execute("document.querySelector('.main').scrollTo(0, 0)");
  for (const t of await app.session.findAll(".range-tab")) {
    if ((await t.text()) === label) return t.click();
  }
  throw new Error(`no tab ${label}`);
}

const invoices = (app) =>
  app.sql("SELECT id, number, client, status, total, client_details FROM invoices ORDER BY created_at");

describe("invoices", { timeout: 240000 }, () => {
  let app;
  before(async () => {
    app = await launchApp({ name: "invoices", seed, ready: ".sidebar" });
    await app.session.waitGone(".main .empty.muted", { timeout: 30000 });
    await app.session.press(Keys.CONTROL, "6");
    await app.session.waitFor(".invoices-view .inv-table");
  });
  after(() => app?.close());

  test("the preview shows the client's billable time and its bill-to details", async () => {
    await app.session.waitForText(".inv-table tbody", /Harbor site\s*1\.50\s*\$90\.00\s*\$135\.00/);
    await app.session.waitForText(".inv-preview .section-title", "Preview — Harbor Co");
    await waitUntil(async () => (await (await app.session.find("textarea")).property("value")) === "1 Quay Road",
                    { message: "the bill-to details" });
    const tax = await app.session.find('input[inputmode="decimal"]');
    await tax.clear();
    await tax.sendKeys("10");
    await app.session.waitForText(".inv-total-row.grand", /Total\s*\$148\.50/);
    await app.screenshot("invoices-new");
  });

  test("save stores the invoice and writes the printable document", async () => {
    const save = await app.session.find(".inv-actions .btn.primary");
    await save.click();
    const rows = await waitUntil(async () => {
      const r = await invoices(app);
      return r.length === 1 ? r : null;
    }, { message: "the stored invoice" });
    assert.equal(rows[0].number, number);
    assert.equal(rows[0].client, "Harbor Co");
    assert.equal(rows[0].status, "draft");
    assert.equal(rows[0].total, 148.5);
    assert.equal(rows[0].client_details, "1 Quay Road");
    const doc = fs.readFileSync(path.join(app.cacheHome, "com.brindlecove.app", "brindlecove-invoice.html"), "utf8");
    for (const text of ["Harbor Co", "Harbor site", "1 Quay Road", "$135.00", "$148.50", number]) {
      assert.ok(doc.includes(text), `the document holds ${text}`);
    }
    await app.screenshot("invoices-saved");
  });

  test("history: mark paid, duplicate with the next number, delete", async () => {
    await clickTab(app, "History");
    await app.session.waitForText(".inv-hist-row .inv-hist-num", number);
    await app.session.waitForText(".inv-hist-row .inv-hist-total", "$148.50");
    await (await app.session.find('.inv-status option[value="paid"]')).click();
    await waitUntil(async () => (await invoices(app))[0]?.status === "paid", { message: "status paid" });
    await app.session.waitForText(".inv-hist-row .status-pill", /^paid$/i);
    await app.screenshot("invoices-history");

    await (await app.session.find('[title="Duplicate (next number)"]')).click();
    const next = `INV-${String(Number(number.slice(4)) + 1)}`;
    await waitUntil(async () => {
      const fields = await app.session.findAll('.inv-form input[type="text"]');
      for (const f of fields) if ((await f.property("value")) === next) return true;
      return false;
    }, { message: `the number ${next}` });
    await (await app.session.waitFor(".inv-actions .btn.primary:not([disabled])")).click();
    const both = await waitUntil(async () => {
      const r = await invoices(app);
      return r.length === 2 ? r : null;
    }, { message: "the duplicate stored" });
    assert.deepEqual(both.map((r) => r.number), [number, next]);
    assert.deepEqual(both.map((r) => r.status), ["paid", "draft"]);

    await clickTab(app, "History");
    await waitUntil(async () => (await app.session.findAll(".inv-hist-row")).length === 2, { message: "two rows" });
    app.setDialogs({ message: true });
    const first = (await app.session.findAll(".inv-hist-row"))[0];
    assert.equal(await (await first.find(".inv-hist-num")).text(), next);
    await (await first.find('[title="Delete"]')).click();
    await waitUntil(async () => (await invoices(app)).length === 1, { message: "the deleted invoice gone" });
    assert.equal((await invoices(app))[0].number, number);
    const asked = app.dialogRequests().filter((d) => d.op === "dialog.message");
    assert.equal(asked.at(-1).args.message, `Delete invoice ${next}?`);
    await waitUntil(async () => (await app.session.findAll(".inv-hist-row")).length === 1, { message: "one row" });
  });
});
