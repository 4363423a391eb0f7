// The printable invoice: one self-contained HTML document that prints itself
// once loaded, written to the cache dir under one fixed name.
#pragma once
#include <string>
#include <vector>

#include "app/app_state.h"
#include "models/records.h"

namespace bc::commands {

// What the document shows. Absent texts are empty. Amounts are shown as
// given; only the lines' hours are added up here.
struct InvoiceDocument {
  std::string number, client, currency, issue_date, due_date, business_name, business_details,
      client_details, logo, payment_link, notes, status;
  std::vector<InvoiceLine> lines;
  std::vector<Expense> expenses;
  double subtotal = 0, tax_rate = 0, tax_amount = 0, total = 0;
};

std::string render_invoice_html(const InvoiceDocument& doc);

// Writes the document over the earlier one; returns its full path.
// Throws Error with the OS text.
std::string write_invoice_pdf(const AppState& app, const std::string& html);

// The gates for the two values that go into attributes unescaped.
bool logo_allowed(const std::string& logo);
bool payment_link_allowed(std::string_view trimmed_link);

}  // namespace bc::commands
