#include "models/record_schemas.h"

namespace bc {

namespace s = strict;

const s::Schema<Project>& project_schema() {
  static const s::Schema<Project> schema("Project", {
      s::text("id", &Project::id),
      s::text("name", &Project::name),
      s::text_or_null("client", &Project::client),
      s::text("color", &Project::color),
      s::number_or_null("hourly_rate", &Project::hourly_rate),
      s::number_or_null("budget_hours", &Project::budget_hours).or_default(std::nullopt),
      s::text_or_null("budget_period", &Project::budget_period).or_default(std::nullopt),
      s::boolean("archived", &Project::archived),
      s::text("created_at", &Project::created_at),
  });
  return schema;
}

const s::Schema<TimeEntry>& time_entry_schema() {
  static const s::Schema<TimeEntry> schema("TimeEntry", {
      s::text("id", &TimeEntry::id),
      s::text_or_null("project_id", &TimeEntry::project_id),
      s::text("description", &TimeEntry::description),
      s::text("start", &TimeEntry::start),
      s::text_or_null("end", &TimeEntry::end),
      s::boolean("billable", &TimeEntry::billable).or_default(true),
      s::text("tags", &TimeEntry::tags).or_default(std::string()),
      s::text("created_at", &TimeEntry::created_at),
  });
  return schema;
}

const s::Schema<AssignmentRule>& assignment_rule_schema() {
  static const s::Schema<AssignmentRule> schema("AssignmentRule", {
      s::text("id", &AssignmentRule::id),
      s::text("match_type", &AssignmentRule::match_type),
      s::text("pattern", &AssignmentRule::pattern),
      s::text("project_id", &AssignmentRule::project_id),
      s::text("created_at", &AssignmentRule::created_at),
  });
  return schema;
}

const s::Schema<ActivitySegment>& activity_segment_schema() {
  static const s::Schema<ActivitySegment> schema("ActivitySegment", {
      s::text("id", &ActivitySegment::id),
      s::text("app", &ActivitySegment::app),
      s::text_or_null("detail", &ActivitySegment::detail),
      s::text("start", &ActivitySegment::start),
      s::text("end", &ActivitySegment::end),
      s::text("created_at", &ActivitySegment::created_at),
  });
  return schema;
}

const s::Schema<Expense>& expense_schema() {
  static const s::Schema<Expense> schema("Expense", {
      s::text("description", &Expense::description),
      s::number("amount", &Expense::amount),
  });
  return schema;
}

const s::Schema<InvoiceLine>& invoice_line_schema() {
  static const s::Schema<InvoiceLine> schema("InvoiceLine", {
      s::text("project", &InvoiceLine::project),
      s::number("hours", &InvoiceLine::hours),
      s::number("rate", &InvoiceLine::rate),
      s::number("amount", &InvoiceLine::amount),
  });
  return schema;
}

const s::Schema<NewEntry>& new_entry_schema() {
  static const s::Schema<NewEntry> schema("NewEntry", {
      s::text_or_null("project_id", &NewEntry::project_id),
      s::text("description", &NewEntry::description),
      s::text("start", &NewEntry::start),
      s::text("end", &NewEntry::end),
      s::boolean_or_null("billable", &NewEntry::billable).or_default(std::nullopt),
      s::text_or_null("tags", &NewEntry::tags).or_default(std::nullopt),
  });
  return schema;
}

const s::Schema<ProjectInput>& project_input_schema() {
  static const s::Schema<ProjectInput> schema("ProjectInput", {
      s::text("name", &ProjectInput::name),
      s::text_or_null("client", &ProjectInput::client),
      s::text("color", &ProjectInput::color),
      s::number_or_null("hourly_rate", &ProjectInput::hourly_rate),
      s::number_or_null("budget_hours", &ProjectInput::budget_hours),
      s::text_or_null("budget_period", &ProjectInput::budget_period),
      s::boolean_or_null("archived", &ProjectInput::archived),
  });
  return schema;
}

const s::Schema<InvoiceInput>& invoice_input_schema() {
  static const s::Schema<InvoiceInput> schema("InvoiceInput", {
      s::text("client", &InvoiceInput::client),
      s::text("from", &InvoiceInput::from),
      s::text("to", &InvoiceInput::to),
      s::text("business_name", &InvoiceInput::business_name),
      s::text("business_details", &InvoiceInput::business_details),
      s::text("client_details", &InvoiceInput::client_details),
      s::text("logo", &InvoiceInput::logo),
      s::text("invoice_number", &InvoiceInput::invoice_number),
      s::text("issue_date", &InvoiceInput::issue_date),
      s::text("due_date", &InvoiceInput::due_date),
      s::text("payment_link", &InvoiceInput::payment_link),
      s::list("expenses", &InvoiceInput::expenses, expense_schema()),
      s::number("tax_rate", &InvoiceInput::tax_rate),
      s::text("notes", &InvoiceInput::notes),
      s::text("currency", &InvoiceInput::currency),
  });
  return schema;
}

}  // namespace bc
