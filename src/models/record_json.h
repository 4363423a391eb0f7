// JSON forms of the domain records.
//
// Writers: to_json(Json&, const R&) so Json(record) and Json(vector<R>) work.
// Keys in field order, no key left out, none as null, non-finite numbers as
// null; dump_compact (util/json.h) gives the text.
//
// Readers from text (invoice rows here; backup, sync and team files through
// models/strict_reader.h with the field tables of models/record_schemas.h):
// strict, with the messages of the record rules and " at line L column C".
// Object or array form; extra keys dropped; duplicates refused; nothing may
// follow.
//
// Readers from a parsed value (command arguments): JsonArgs, members examined
// in ascending key order.
//
// Every reader throws RecordError with the message.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "models/record_error.h"
#include "models/record_fields.h"
#include "models/records.h"
#include "util/json.h"

namespace bc {

// The JSON value of any record with a field list (models/record_fields.h).
template <class R>
void write_tree(Json& j, const R& r);

void to_json(Json& j, const Project& r);
void to_json(Json& j, const TimeEntry& r);
void to_json(Json& j, const AssignmentRule& r);
void to_json(Json& j, const ActivitySegment& r);
void to_json(Json& j, const Expense& r);
void to_json(Json& j, const InvoiceLine& r);
void to_json(Json& j, const InvoiceSummary& r);
void to_json(Json& j, const DayTotal& r);
void to_json(Json& j, const ProjectTotal& r);
void to_json(Json& j, const AllTimeStats& r);

// Whole documents of text: one list of records each.
std::vector<InvoiceLine> read_invoice_lines(std::string_view text);
std::vector<Expense> read_expenses(std::string_view text);

// Argument records from parsed values.
NewEntry read_new_entry(const JsonArgs& v);
std::vector<NewEntry> read_new_entries(const JsonArgs& v);  // must be an array
ProjectInput read_project_input(const JsonArgs& v);
InvoiceInput read_invoice_input(const JsonArgs& v);
Expense read_expense(const JsonArgs& v);

namespace tree_detail {
template <class V>
Json value(const V& v) {
  return Json(v);
}
template <class V>
Json value(const std::optional<V>& v) {
  return json_opt(v);
}
}  // namespace tree_detail

// Non-finite numbers need no care here: the JSON writer prints them as null.
template <class R>
void write_tree(Json& j, const R& r) {
  j = Json::object();
  for_each_field<R>([&](const auto& f) { j[std::string(f.key)] = tree_detail::value(r.*f.member); });
}

}  // namespace bc
