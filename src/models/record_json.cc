#include "models/record_json.h"

#include "models/record_schemas.h"

namespace bc {

// Non-finite numbers need no care here: the JSON writer prints them as null.

void to_json(Json& j, const Project& r) {
  j = Json::object();
  j["id"] = r.id;
  j["name"] = r.name;
  j["client"] = json_opt(r.client);
  j["color"] = r.color;
  j["hourly_rate"] = json_opt(r.hourly_rate);
  j["budget_hours"] = json_opt(r.budget_hours);
  j["budget_period"] = json_opt(r.budget_period);
  j["archived"] = r.archived;
  j["created_at"] = r.created_at;
}

void to_json(Json& j, const TimeEntry& r) {
  j = Json::object();
  j["id"] = r.id;
  j["project_id"] = json_opt(r.project_id);
  j["description"] = r.description;
  j["start"] = r.start;
  j["end"] = json_opt(r.end);
  j["billable"] = r.billable;
  j["tags"] = r.tags;
  j["created_at"] = r.created_at;
}

void to_json(Json& j, const AssignmentRule& r) {
  j = Json::object();
  j["id"] = r.id;
  j["match_type"] = r.match_type;
  j["pattern"] = r.pattern;
  j["project_id"] = r.project_id;
  j["created_at"] = r.created_at;
}

void to_json(Json& j, const ActivitySegment& r) {
  j = Json::object();
  j["id"] = r.id;
  j["app"] = r.app;
  j["detail"] = json_opt(r.detail);
  j["start"] = r.start;
  j["end"] = r.end;
  j["created_at"] = r.created_at;
}

void to_json(Json& j, const Expense& r) {
  j = Json::object();
  j["description"] = r.description;
  j["amount"] = r.amount;
}

void to_json(Json& j, const InvoiceLine& r) {
  j = Json::object();
  j["project"] = r.project;
  j["hours"] = r.hours;
  j["rate"] = r.rate;
  j["amount"] = r.amount;
}

void to_json(Json& j, const InvoiceSummary& r) {
  j = Json::object();
  j["id"] = r.id;
  j["number"] = r.number;
  j["client"] = r.client;
  j["status"] = r.status;
  j["currency"] = r.currency;
  j["total"] = r.total;
  j["issue_date"] = r.issue_date;
  j["due_date"] = json_opt(r.due_date);
  j["created_at"] = r.created_at;
}

void to_json(Json& j, const DayTotal& r) {
  j = Json::object();
  j["day"] = r.day;
  j["seconds"] = r.seconds;
}

void to_json(Json& j, const ProjectTotal& r) {
  j = Json::object();
  j["project_id"] = r.project_id;
  j["seconds"] = r.seconds;
}

void to_json(Json& j, const AllTimeStats& r) {
  j = Json::object();
  j["total_seconds"] = r.total_seconds;
  j["active_days"] = r.active_days;
  j["first_day"] = json_opt(r.first_day);
  j["best_day"] = json_opt(r.best_day);
  j["best_week"] = json_opt(r.best_week);
  j["longest_session_seconds"] = r.longest_session_seconds;
  j["longest_session_day"] = json_opt(r.longest_session_day);
  j["longest_streak_days"] = r.longest_streak_days;
  j["current_streak_days"] = r.current_streak_days;
}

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
