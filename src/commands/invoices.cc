#include "commands/invoices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "commands/columns.h"
#include "commands/invoice_document.h"
#include "db/column_type.h"
#include "db/record_rows.h"
#include "models/record_json.h"
#include "time/timestamp.h"
#include "util/decimal.h"
#include "util/error.h"
#include "util/json.h"
#include "util/text.h"

namespace bc::commands {

std::vector<InvoiceLine> invoice_lines(sqlite::Conn& c, std::string_view client,
                                       std::string_view from, std::string_view to) {
  std::string lo = canon_ts(from);
  std::string hi = canon_ts(to);
  sqlite::Stmt st(c,
                  "SELECT p.id, p.name, p.hourly_rate, e.start, e.end"
                  " FROM time_entries e JOIN projects p ON p.id = e.project_id"
                  " WHERE p.client = ?1 AND p.hourly_rate IS NOT NULL AND e.billable = 1"
                  " AND e.end IS NOT NULL AND e.start >= ?2 AND e.start <= ?3");
  st.bind(1, client).bind(2, lo).bind(3, hi);

  struct Acc {
    std::string name;
    double rate = 0;
    double seconds = 0;
  };
  std::map<std::string, Acc> by_project;  // std::string orders by unsigned bytes
  while (st.step()) {
    Instant s = parse_instant(st.text(3));
    Instant e = parse_instant(st.text(4));
    // Negative durations count as 0, so flooring equals cutting toward zero.
    int64_t secs = whole_seconds_between(s, e);
    auto [it, fresh] = by_project.try_emplace(st.text(0));
    if (fresh) {
      it->second.name = st.text(1);
      it->second.rate = st.real(2);
    }
    it->second.seconds += static_cast<double>(std::max<int64_t>(0, secs));
  }

  std::vector<InvoiceLine> lines;
  for (const auto& [id, acc] : by_project) {
    double hours = acc.seconds / 3600.0;
    // Each line in whole cents, as printed, so the printed lines add up to
    // the printed subtotal.
    if (hours > 0) lines.push_back({acc.name, hours, acc.rate, round_fixed(acc.rate * hours, 2)});
  }
  std::stable_sort(lines.begin(), lines.end(),
                   [](const InvoiceLine& a, const InvoiceLine& b) { return a.amount > b.amount; });
  return lines;
}

namespace {

// A second export of a client's number replaces the draft's figures and
// texts; its id, status and first save stay.
const std::string& upsert_invoice_sql() {
  static const std::string sql = [] {
    std::string out =
        sqlite::insert_fields<Invoice>("invoices") + " ON CONFLICT(client, number) DO UPDATE SET ";
    bool first = true;
    for (std::string_view key : keys_of<Invoice>()) {
      if (key == "id" || key == "number" || key == "client" || key == "status" ||
          key == "created_at")
        continue;
      if (!first) out += ", ";
      first = false;
      out.append(key).append(" = excluded.").append(key);
    }
    return out;
  }();
  return sql;
}

OptText non_empty(std::string_view trimmed) {
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

bool finite_amounts(const std::vector<InvoiceLine>& lines, double subtotal, double tax_rate,
                    double tax_amount, double total) {
  for (const InvoiceLine& l : lines)
    if (!std::isfinite(l.hours) || !std::isfinite(l.rate) || !std::isfinite(l.amount)) return false;
  return std::isfinite(subtotal) && std::isfinite(tax_rate) && std::isfinite(tax_amount) &&
         std::isfinite(total);
}

}  // namespace

std::vector<InvoiceLine> preview_invoice(Db& db, std::string_view client, std::string_view from,
                                         std::string_view to) {
  std::vector<InvoiceLine> lines =
      db.with([&](sqlite::Conn& c) { return invoice_lines(c, client, from, to); });
  // The answer would carry null amounts, and the export refuses the same lines.
  if (!finite_amounts(lines, 0, 0, 0, 0)) throw Error(kAmountsOutOfRange);
  return lines;
}

std::string export_invoice(AppState& app, const InvoiceInput& in) {
  std::string number(trim_white_space(in.invoice_number));
  if (number.empty()) throw Error(kNumberRequired);

  std::vector<Expense> expenses;
  for (const Expense& e : in.expenses)
    if (!trim_white_space(e.description).empty() && std::isfinite(e.amount) && e.amount >= 0)
      expenses.push_back(e);

  // One client text for choosing the lines and for the stored row: a padded
  // client would otherwise store a re-export without its time lines.
  const std::string client(trim_white_space(in.client));

  return app.db->with([&](sqlite::Conn& c) {
    std::vector<InvoiceLine> lines = invoice_lines(c, client, in.from, in.to);
    if (lines.empty() && expenses.empty()) throw Error(kNothingToInvoice);

    double line_sum = 0, expense_sum = 0;
    for (const InvoiceLine& l : lines) line_sum += l.amount;
    for (const Expense& e : expenses) expense_sum += e.amount;
    double subtotal = line_sum + expense_sum;
    double tax_rate = in.tax_rate > 0 ? in.tax_rate : 0;
    double tax_amount = subtotal * (tax_rate / 100);
    double total = subtotal + tax_amount;
    // A number that is not finite is stored as JSON null and the invoice
    // could never be read back: refuse it before anything is written.
    if (!finite_amounts(lines, subtotal, tax_rate, tax_amount, total))
      throw Error(kAmountsOutOfRange);

    const std::string logo = in.logo.size() > kMaxLogoBytes ? std::string() : in.logo;

    InvoiceDocument doc{in.invoice_number, in.client,         in.currency,       in.issue_date,
                        in.due_date,       in.business_name,  in.business_details,
                        in.client_details, logo,              in.payment_link,   in.notes,
                        "draft",           lines,             expenses,          subtotal,
                        tax_rate,          tax_amount,        total};
    std::string path = write_invoice_pdf(app, render_invoice_html(doc));

    std::string lines_json = dump_compact(Json(lines));
    std::string expenses_json = dump_compact(Json(expenses));
    std::string from_ts = canon_ts(in.from), to_ts = canon_ts(in.to);

    Invoice row;
    row.id = app.ids->new_id();
    row.number = number;
    row.client = client;
    row.status = "draft";
    row.currency = trim_white_space(in.currency);
    row.issue_date = trim_white_space(in.issue_date);
    row.from_ts = from_ts;
    row.to_ts = to_ts;
    row.subtotal = subtotal;
    row.tax_rate = tax_rate;
    row.tax_amount = tax_amount;
    row.total = total;
    row.notes = non_empty(trim_white_space(in.notes));
    row.business_name = non_empty(trim_white_space(in.business_name));
    row.business_details = non_empty(trim_white_space(in.business_details));
    row.client_details = non_empty(trim_white_space(in.client_details));
    row.logo = non_empty(trim_white_space(logo));
    row.due_date = non_empty(trim_white_space(in.due_date));
    row.payment_link = non_empty(trim_white_space(in.payment_link));
    row.expenses_json = expenses_json;
    row.lines_json = lines_json;
    row.created_at = now_ts(*app.clock);
    sqlite::Stmt st(c, upsert_invoice_sql());
    sqlite::bind_fields(st, row).run();
    return path;
  });
}

std::vector<InvoiceSummary> list_invoices(Db& db) {
  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt st(c, sqlite::select_fields<InvoiceSummary>() +
                           " FROM invoices ORDER BY created_at DESC");
    std::vector<InvoiceSummary> out;
    while (st.step()) out.push_back(sqlite::read_row_converted<InvoiceSummary>(st));
    return out;
  });
}

void set_invoice_status(Db& db, const std::string& id, const std::string& status) {
  if (status != "draft" && status != "sent" && status != "paid") throw Error(kInvalidStatus);
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt st(c, "UPDATE invoices SET status = ?2 WHERE id = ?1");
    st.bind(1, id).bind(2, status);
    st.run();
    if (c.changes() == 0) throw Error(kInvoiceNotFound);
  });
}

void delete_invoice(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt st(c, "DELETE FROM invoices WHERE id = ?1");
    st.bind(1, id);
    st.run();
    if (c.changes() == 0) throw Error(kInvoiceNotFound);
  });
}

std::string open_invoice(AppState& app, const std::string& id) {
  Invoice v = app.db->with([&](sqlite::Conn& c) {
    sqlite::Stmt st(c, sqlite::select_fields<Invoice>() + " FROM invoices WHERE id = ?1");
    st.bind(1, id);
    if (!st.step()) throw Error(kNoRows);
    return sqlite::read_row<Invoice>(st);
  });

  InvoiceDocument doc;
  doc.lines = read_invoice_lines(v.lines_json);
  if (v.expenses_json) doc.expenses = read_expenses(*v.expenses_json);
  doc.number = v.number;
  doc.client = v.client;
  doc.currency = v.currency;
  doc.issue_date = v.issue_date;
  doc.due_date = v.due_date.value_or("");
  doc.business_name = v.business_name.value_or("");
  doc.business_details = v.business_details.value_or("");
  doc.client_details = v.client_details.value_or("");
  doc.logo = v.logo.value_or("");
  doc.payment_link = v.payment_link.value_or("");
  doc.notes = v.notes.value_or("");
  doc.status = v.status;
  doc.subtotal = v.subtotal;
  doc.tax_rate = v.tax_rate;
  doc.tax_amount = v.tax_amount;
  doc.total = v.total;
  return write_invoice_pdf(app, render_invoice_html(doc));
}

std::optional<std::string> get_client_billing(Db& db, const std::string& client) {
  return db.with([&](sqlite::Conn& c) -> std::optional<std::string> {
    sqlite::Stmt st(c, "SELECT details FROM client_billing WHERE client = ?1");
    st.bind(1, client);
    if (!st.step()) return std::nullopt;
    return st.text(0);
  });
}

void set_client_billing(Db& db, const std::string& client, const std::string& details) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt st(c,
                    "INSERT INTO client_billing (client, details) VALUES (?1, ?2)"
                    " ON CONFLICT(client) DO UPDATE SET details = excluded.details");
    st.bind(1, client).bind(2, details);
    st.run();
  });
}

}  // namespace bc::commands
