// Placeholder until the record forms land.
#include "models/record_json.h"
namespace bc {
void to_json(Json&, const Project&) {}
void to_json(Json&, const TimeEntry&) {}
void to_json(Json&, const AssignmentRule&) {}
void to_json(Json&, const ActivitySegment&) {}
void to_json(Json&, const Expense&) {}
void to_json(Json&, const InvoiceLine&) {}
void to_json(Json&, const InvoiceSummary&) {}
void to_json(Json&, const DayTotal&) {}
void to_json(Json&, const ProjectTotal&) {}
void to_json(Json&, const AllTimeStats&) {}
std::vector<InvoiceLine> read_invoice_lines(std::string_view) { return {}; }
std::vector<Expense> read_expenses(std::string_view) { return {}; }
NewEntry read_new_entry(const JsonArgs&) { return {}; }
std::vector<NewEntry> read_new_entries(const JsonArgs&) { return {}; }
ProjectInput read_project_input(const JsonArgs&) { return {}; }
InvoiceInput read_invoice_input(const JsonArgs&) { return {}; }
Expense read_expense(const JsonArgs&) { return {}; }
}  // namespace bc
