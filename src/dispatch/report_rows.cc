// Rows of the statistics, report, CSV export, invoice and client billing
// commands.
#include "dispatch/command_rows.h"
#include "commands/invoices.h"
#include "stats/stats.h"
#include "commands/time_report.h"
#include "models/record_json.h"

namespace bc::commands {

namespace {

using H = SharedHandle;
constexpr ArgType kText = ArgType::Text;

}  // namespace

void register_reports(CommandTable& t) {
  t.add({"daily_totals", {H::Db}, {{"from", kText}, {"to", kText}},
         [](AppState& app, const Args& a) {
           return Json(daily_totals(*app.db, a.text(0), a.text(1)));
         }});
  t.add({"project_totals", {H::Db}, {}, [](AppState& app, const Args&) {
           return Json(project_totals(*app.db));
         }});
  t.add({"all_time_stats", {H::Db}, {}, [](AppState& app, const Args&) {
           return Json(all_time_stats(*app.db, *app.clock));
         }});
  t.add({"export_csv", {H::Db}, {{"path", kText}, {"from", kText}, {"to", kText}},
         [](AppState& app, const Args& a) {
           export_csv(*app.db, a.text(0), a.text(1), a.text(2));
           return Json(nullptr);
         }});
  t.add({"export_pdf_report", {H::Db}, {{"from", kText}, {"to", kText}},
         [](AppState& app, const Args& a) {
           return Json(export_pdf_report(app, a.text(0), a.text(1)));
         }});
  t.add({"preview_invoice", {H::Db}, {{"client", kText}, {"from", kText}, {"to", kText}},
         [](AppState& app, const Args& a) {
           return Json(preview_invoice(*app.db, a.text(0), a.text(1), a.text(2)));
         }});
  t.add({"export_invoice", {H::Db}, {{"input", ArgType::InvoiceRecord}},
         [](AppState& app, const Args& a) { return Json(export_invoice(app, a.invoice_input(0))); }});
  t.add({"list_invoices", {H::Db}, {},
         [](AppState& app, const Args&) { return Json(list_invoices(*app.db)); }});
  t.add({"set_invoice_status", {H::Db}, {{"id", kText}, {"status", kText}},
         [](AppState& app, const Args& a) {
           set_invoice_status(*app.db, a.text(0), a.text(1));
           return Json(nullptr);
         }});
  t.add({"delete_invoice", {H::Db}, {{"id", kText}}, [](AppState& app, const Args& a) {
           delete_invoice(*app.db, a.text(0));
           return Json(nullptr);
         }});
  t.add({"open_invoice", {H::Db}, {{"id", kText}},
         [](AppState& app, const Args& a) { return Json(open_invoice(app, a.text(0))); }});
  t.add({"get_client_billing", {H::Db}, {{"client", kText}},
         [](AppState& app, const Args& a) { return json_opt(get_client_billing(*app.db, a.text(0))); }});
  t.add({"set_client_billing", {H::Db}, {{"client", kText}, {"details", kText}},
         [](AppState& app, const Args& a) {
           set_client_billing(*app.db, a.text(0), a.text(1));
           return Json(nullptr);
         }});
}

}  // namespace bc::commands
