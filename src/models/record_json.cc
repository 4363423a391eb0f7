#include "models/record_json.h"

#include "models/record_schemas.h"

namespace bc {

void to_json(Json& j, const Project& r) { write_tree(j, r); }
void to_json(Json& j, const TimeEntry& r) { write_tree(j, r); }
void to_json(Json& j, const AssignmentRule& r) { write_tree(j, r); }
void to_json(Json& j, const ActivitySegment& r) { write_tree(j, r); }
void to_json(Json& j, const Expense& r) { write_tree(j, r); }
void to_json(Json& j, const InvoiceLine& r) { write_tree(j, r); }
void to_json(Json& j, const InvoiceSummary& r) { write_tree(j, r); }
void to_json(Json& j, const DayTotal& r) { write_tree(j, r); }
void to_json(Json& j, const ProjectTotal& r) { write_tree(j, r); }
void to_json(Json& j, const AllTimeStats& r) { write_tree(j, r); }

std::vector<InvoiceLine> read_invoice_lines(std::string_view text) {
  return strict::read_list_document(text, invoice_line_schema());
}

std::vector<Expense> read_expenses(std::string_view text) {
  return strict::read_list_document(text, expense_schema());
}

NewEntry read_new_entry(const JsonArgs& v) { return strict::read_value(v, new_entry_schema()); }

std::vector<NewEntry> read_new_entries(const JsonArgs& v) {
  return strict::read_list_value(v, new_entry_schema());
}

ProjectInput read_project_input(const JsonArgs& v) {
  return strict::read_value(v, project_input_schema());
}

InvoiceInput read_invoice_input(const JsonArgs& v) {
  return strict::read_value(v, invoice_input_schema());
}

Expense read_expense(const JsonArgs& v) { return strict::read_value(v, expense_schema()); }

}  // namespace bc
