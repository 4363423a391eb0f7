// Field tables of the domain records, for the strict reader
// (models/strict_reader.h). Documents that carry these records (backups,
// invoice rows) list them with strict::list(key, member, project_schema()).
//
// Beyond the plain kinds: TimeEntry "billable" (true) and "tags" (empty) and
// Project "budget_hours"/"budget_period" (none) have defaults, also at the end
// of the array form; NewEntry "billable" and "tags" may be left off the end
// of its array form. Every other field needs its array element.
#pragma once
#include "models/records.h"
#include "models/strict_reader.h"

namespace bc {

const strict::Schema<Project>& project_schema();
const strict::Schema<TimeEntry>& time_entry_schema();
const strict::Schema<AssignmentRule>& assignment_rule_schema();
const strict::Schema<ActivitySegment>& activity_segment_schema();
const strict::Schema<Expense>& expense_schema();
const strict::Schema<InvoiceLine>& invoice_line_schema();

// Argument records, read from parsed values only.
const strict::Schema<NewEntry>& new_entry_schema();
const strict::Schema<ProjectInput>& project_input_schema();
const strict::Schema<InvoiceInput>& invoice_input_schema();

}  // namespace bc
