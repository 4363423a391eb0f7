// Strict readers' schemas made from the records' field lists
// (models/record_fields.h): schema_of<R>() for any record with a Fields<R>,
// built once. Documents that carry these records (backups, invoice rows, the
// sync and team files) reuse them for their lists.
//
// A field's kind comes from its member's type (text, text_or_null, boolean,
// boolean_or_null, number, number_or_null, whole_number for int64_t, version
// for uint32_t, three_state_* for strict::ThreeState, list for a vector of
// records, text_pairs for a vector of text pairs). A field listed with
// field_or_default takes the record's initial value when absent, also at the
// end of the array form: TimeEntry "billable" (true) and "tags" (empty),
// Project "budget_hours"/"budget_period" (none), NewEntry "billable" and
// "tags" (none). Every other field needs its array element.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "models/record_fields.h"
#include "models/records.h"
#include "models/strict_reader.h"

namespace bc {

template <class R>
const strict::Schema<R>& schema_of();

namespace schema_detail {

template <class T>
auto reader_of(const RecordField<T, std::string>& f) { return strict::text(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, OptText>& f) { return strict::text_or_null(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, bool>& f) { return strict::boolean(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, std::optional<bool>>& f) {
  return strict::boolean_or_null(std::string(f.key), f.member);
}
template <class T>
auto reader_of(const RecordField<T, double>& f) { return strict::number(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, OptNum>& f) { return strict::number_or_null(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, uint32_t>& f) { return strict::version(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, int64_t>& f) { return strict::whole_number(std::string(f.key), f.member); }
template <class T>
auto reader_of(const RecordField<T, strict::ThreeState<double>>& f) {
  return strict::three_state_number(std::string(f.key), f.member);
}
template <class T>
auto reader_of(const RecordField<T, strict::ThreeState<std::string>>& f) {
  return strict::three_state_text(std::string(f.key), f.member);
}
template <class T>
auto reader_of(const RecordField<T, std::vector<std::pair<std::string, std::string>>>& f) {
  return strict::text_pairs(std::string(f.key), f.member);
}
template <class T, class R>
auto reader_of(const RecordField<T, std::vector<R>>& f) {
  return strict::list(std::string(f.key), f.member, schema_of<R>());
}

}  // namespace schema_detail

template <class R>
const strict::Schema<R>& schema_of() {
  static const strict::Schema<R> schema = [] {
    std::vector<strict::FieldRef<R>> list;
    for_each_field<R>([&](const auto& f) {
      auto reader = schema_detail::reader_of(f);
      list.emplace_back(f.defaulted ? reader.or_default(R{}.*f.member) : reader);
    });
    return strict::Schema<R>(std::string(Fields<R>::name), list);
  }();
  return schema;
}

}  // namespace bc

namespace bc {

// The records' schemas by name.
inline const strict::Schema<Project>& project_schema() { return schema_of<Project>(); }
inline const strict::Schema<TimeEntry>& time_entry_schema() { return schema_of<TimeEntry>(); }
inline const strict::Schema<AssignmentRule>& assignment_rule_schema() {
  return schema_of<AssignmentRule>();
}
inline const strict::Schema<ActivitySegment>& activity_segment_schema() {
  return schema_of<ActivitySegment>();
}
inline const strict::Schema<Expense>& expense_schema() { return schema_of<Expense>(); }
inline const strict::Schema<InvoiceLine>& invoice_line_schema() { return schema_of<InvoiceLine>(); }
inline const strict::Schema<NewEntry>& new_entry_schema() { return schema_of<NewEntry>(); }
inline const strict::Schema<ProjectInput>& project_input_schema() {
  return schema_of<ProjectInput>();
}
inline const strict::Schema<InvoiceInput>& invoice_input_schema() {
  return schema_of<InvoiceInput>();
}

}  // namespace bc
