// Invoices: lines from billable time per project of a client, stored in
// `invoices` with their expenses and details, and bill-to details per client
// in `client_billing`.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "db/sqlite.h"
#include "models/records.h"

namespace bc::commands {

inline constexpr const char* kNumberRequired = "An invoice number is required.";
inline constexpr const char* kNothingToInvoice =
    "Nothing to invoice — no billable time or expenses in this period.";
inline constexpr const char* kInvalidStatus = "Invalid status.";
inline constexpr const char* kInvoiceNotFound = "Invoice not found.";
inline constexpr const char* kAmountsOutOfRange =
    "The invoice amounts are too large to store. Check the hourly rates, expenses and tax rate.";
inline constexpr size_t kMaxLogoBytes = 1500000;

// One line per project of the client with billable finished time that
// starts in [from, to], largest amount first, ties by project id. Amounts
// are rate x hours rounded to cents as the document prints them.
std::vector<InvoiceLine> invoice_lines(sqlite::Conn& c, std::string_view client,
                                       std::string_view from, std::string_view to);

// Commands; each locks Db itself. preview_invoice and export_invoice refuse
// amounts that are not finite with kAmountsOutOfRange; export_invoice trims
// the client once, for its lines and its stored row.
std::vector<InvoiceLine> preview_invoice(Db& db, std::string_view client, std::string_view from,
                                         std::string_view to);
std::string export_invoice(AppState& app, const InvoiceInput& input);
std::vector<InvoiceSummary> list_invoices(Db& db);
void set_invoice_status(Db& db, const std::string& id, const std::string& status);
void delete_invoice(Db& db, const std::string& id);
std::string open_invoice(AppState& app, const std::string& id);
std::optional<std::string> get_client_billing(Db& db, const std::string& client);
void set_client_billing(Db& db, const std::string& client, const std::string& details);

}  // namespace bc::commands
