// Each record's fields, listed once: the JSON key (for the stored records
// also the column's name), the member, and whether an absent key takes the
// record's own initial value. A field's kind follows from its member's type:
//   std::string text        OptText text or null      bool boolean
//   std::optional<bool> boolean or null               double number
//   OptNum number or null   int64_t integer           uint32_t version
//   std::vector<R> list of R     std::optional<R> R or null
// The JSON writers (record_json.cc, record_text.cc, the backup writer), the
// strict readers' schemas (record_schemas.cc), the row readers and the
// statement binds (commands/columns.h) are all made from these lists, so the
// field order is the same everywhere: keys, array positions, SELECT columns
// and ?N parameters.
//
// Formats that carry a record in another form list their own fields beside
// their record and say how they differ: the sync file's SProject, SEntry and
// SRule (sync/sync_payload.h) and the team file's TeamEntry (team/team_file.h).
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>

#include "models/records.h"

namespace bc {

template <class T, class V>
struct RecordField {
  using Record = T;
  using Value = V;
  std::string_view key;
  V T::*member;
  bool defaulted = false;  // absent (or off the end of the array form): T{}.*member
};

template <class T, class V>
constexpr RecordField<T, V> field(std::string_view key, V T::*member) {
  return {key, member, false};
}
template <class T, class V>
constexpr RecordField<T, V> field_or_default(std::string_view key, V T::*member) {
  return {key, member, true};
}

// Specialised per record: `name` (as the readers' messages show it) and
// `list`, a tuple of fields in field order.
template <class R>
struct Fields;

template <class R>
constexpr size_t field_count() {
  return std::tuple_size_v<std::decay_t<decltype(Fields<R>::list)>>;
}

// Calls f(field) for every field in order.
template <class R, class F>
constexpr void for_each_field(F&& f) {
  std::apply([&](const auto&... x) { (f(x), ...); }, Fields<R>::list);
}

// The keys in field order, for checks at compile time.
template <class R>
constexpr std::array<std::string_view, field_count<R>()> keys_of() {
  std::array<std::string_view, field_count<R>()> out{};
  size_t i = 0;
  for_each_field<R>([&](const auto& f) { out[i++] = f.key; });
  return out;
}

// What goes before each value in the compact form: "{\"id\":", ",\"name\":"...
template <class R>
const std::array<std::string, field_count<R>()>& compact_labels() {
  static const auto labels = [] {
    std::array<std::string, field_count<R>()> out;
    size_t i = 0;
    for_each_field<R>([&](const auto& f) {
      out[i] = std::string(i == 0 ? "{\"" : ",\"") + std::string(f.key) + "\":";
      ++i;
    });
    return out;
  }();
  return labels;
}

// The keys joined by ", ": the column list of a record's table.
template <class R>
const std::string& column_list() {
  static const std::string list = [] {
    std::string out;
    for_each_field<R>([&](const auto& f) {
      if (!out.empty()) out += ", ";
      out += f.key;
    });
    return out;
  }();
  return list;
}

// Writes the compact form through out.raw(text) and out.value(member) (one
// overload per kind the record holds).
template <class R, class Out>
void write_compact(Out& out, const R& r) {
  const auto& labels = compact_labels<R>();
  size_t i = 0;
  for_each_field<R>([&](const auto& f) {
    out.raw(labels[i++]);
    out.value(r.*f.member);
  });
  out.raw("}");
}

template <>
struct Fields<Project> {
  static constexpr std::string_view name = "Project";
  static constexpr auto list = std::tuple{
      field("id", &Project::id),
      field("name", &Project::name),
      field("client", &Project::client),
      field("color", &Project::color),
      field("hourly_rate", &Project::hourly_rate),
      field_or_default("budget_hours", &Project::budget_hours),
      field_or_default("budget_period", &Project::budget_period),
      field("archived", &Project::archived),
      field("created_at", &Project::created_at),
  };
};

template <>
struct Fields<TimeEntry> {
  static constexpr std::string_view name = "TimeEntry";
  static constexpr auto list = std::tuple{
      field("id", &TimeEntry::id),
      field("project_id", &TimeEntry::project_id),
      field("description", &TimeEntry::description),
      field("start", &TimeEntry::start),
      field("end", &TimeEntry::end),
      field_or_default("billable", &TimeEntry::billable),  // true
      field_or_default("tags", &TimeEntry::tags),          // empty
      field("created_at", &TimeEntry::created_at),
  };
};

template <>
struct Fields<AssignmentRule> {
  static constexpr std::string_view name = "AssignmentRule";
  static constexpr auto list = std::tuple{
      field("id", &AssignmentRule::id),
      field("match_type", &AssignmentRule::match_type),
      field("pattern", &AssignmentRule::pattern),
      field("project_id", &AssignmentRule::project_id),
      field("created_at", &AssignmentRule::created_at),
  };
};

template <>
struct Fields<ActivitySegment> {
  static constexpr std::string_view name = "ActivitySegment";
  static constexpr auto list = std::tuple{
      field("id", &ActivitySegment::id),
      field("app", &ActivitySegment::app),
      field("detail", &ActivitySegment::detail),
      field("start", &ActivitySegment::start),
      field("end", &ActivitySegment::end),
      field("created_at", &ActivitySegment::created_at),
  };
};

template <>
struct Fields<Expense> {
  static constexpr std::string_view name = "Expense";
  static constexpr auto list = std::tuple{
      field("description", &Expense::description),
      field("amount", &Expense::amount),
  };
};

template <>
struct Fields<InvoiceLine> {
  static constexpr std::string_view name = "InvoiceLine";
  static constexpr auto list = std::tuple{
      field("project", &InvoiceLine::project),
      field("hours", &InvoiceLine::hours),
      field("rate", &InvoiceLine::rate),
      field("amount", &InvoiceLine::amount),
  };
};

template <>
struct Fields<InvoiceSummary> {
  static constexpr std::string_view name = "InvoiceSummary";
  static constexpr auto list = std::tuple{
      field("id", &InvoiceSummary::id),
      field("number", &InvoiceSummary::number),
      field("client", &InvoiceSummary::client),
      field("status", &InvoiceSummary::status),
      field("currency", &InvoiceSummary::currency),
      field("total", &InvoiceSummary::total),
      field("issue_date", &InvoiceSummary::issue_date),
      field("due_date", &InvoiceSummary::due_date),
      field("created_at", &InvoiceSummary::created_at),
  };
};

// The invoices table's row, read back to draw a saved invoice again; the
// answers carry InvoiceSummary.
template <>
struct Fields<Invoice> {
  static constexpr std::string_view name = "Invoice";
  static constexpr auto list = std::tuple{
      field("id", &Invoice::id),
      field("number", &Invoice::number),
      field("client", &Invoice::client),
      field("status", &Invoice::status),
      field("currency", &Invoice::currency),
      field("issue_date", &Invoice::issue_date),
      field("from_ts", &Invoice::from_ts),
      field("to_ts", &Invoice::to_ts),
      field("subtotal", &Invoice::subtotal),
      field("tax_rate", &Invoice::tax_rate),
      field("tax_amount", &Invoice::tax_amount),
      field("total", &Invoice::total),
      field("notes", &Invoice::notes),
      field("business_name", &Invoice::business_name),
      field("business_details", &Invoice::business_details),
      field("client_details", &Invoice::client_details),
      field("logo", &Invoice::logo),
      field("due_date", &Invoice::due_date),
      field("payment_link", &Invoice::payment_link),
      field("expenses_json", &Invoice::expenses_json),
      field("lines_json", &Invoice::lines_json),
      field("created_at", &Invoice::created_at),
  };
};

template <>
struct Fields<DayTotal> {
  static constexpr std::string_view name = "DayTotal";
  static constexpr auto list = std::tuple{
      field("day", &DayTotal::day),
      field("seconds", &DayTotal::seconds),
  };
};

template <>
struct Fields<ProjectTotal> {
  static constexpr std::string_view name = "ProjectTotal";
  static constexpr auto list = std::tuple{
      field("project_id", &ProjectTotal::project_id),
      field("seconds", &ProjectTotal::seconds),
  };
};

template <>
struct Fields<AllTimeStats> {
  static constexpr std::string_view name = "AllTimeStats";
  static constexpr auto list = std::tuple{
      field("total_seconds", &AllTimeStats::total_seconds),
      field("active_days", &AllTimeStats::active_days),
      field("first_day", &AllTimeStats::first_day),
      field("best_day", &AllTimeStats::best_day),
      field("best_week", &AllTimeStats::best_week),
      field("longest_session_seconds", &AllTimeStats::longest_session_seconds),
      field("longest_session_day", &AllTimeStats::longest_session_day),
      field("longest_streak_days", &AllTimeStats::longest_streak_days),
      field("current_streak_days", &AllTimeStats::current_streak_days),
  };
};

// Argument records: read only.
template <>
struct Fields<NewEntry> {
  static constexpr std::string_view name = "NewEntry";
  static constexpr auto list = std::tuple{
      field("project_id", &NewEntry::project_id),
      field("description", &NewEntry::description),
      field("start", &NewEntry::start),
      field("end", &NewEntry::end),
      field_or_default("billable", &NewEntry::billable),  // may be left off the array's end
      field_or_default("tags", &NewEntry::tags),
  };
};

template <>
struct Fields<ProjectInput> {
  static constexpr std::string_view name = "ProjectInput";
  static constexpr auto list = std::tuple{
      field("name", &ProjectInput::name),
      field("client", &ProjectInput::client),
      field("color", &ProjectInput::color),
      field("hourly_rate", &ProjectInput::hourly_rate),
      field("budget_hours", &ProjectInput::budget_hours),
      field("budget_period", &ProjectInput::budget_period),
      field("archived", &ProjectInput::archived),
  };
};

template <>
struct Fields<InvoiceInput> {
  static constexpr std::string_view name = "InvoiceInput";
  static constexpr auto list = std::tuple{
      field("client", &InvoiceInput::client),
      field("from", &InvoiceInput::from),
      field("to", &InvoiceInput::to),
      field("business_name", &InvoiceInput::business_name),
      field("business_details", &InvoiceInput::business_details),
      field("client_details", &InvoiceInput::client_details),
      field("logo", &InvoiceInput::logo),
      field("invoice_number", &InvoiceInput::invoice_number),
      field("issue_date", &InvoiceInput::issue_date),
      field("due_date", &InvoiceInput::due_date),
      field("payment_link", &InvoiceInput::payment_link),
      field("expenses", &InvoiceInput::expenses),
      field("tax_rate", &InvoiceInput::tax_rate),
      field("notes", &InvoiceInput::notes),
      field("currency", &InvoiceInput::currency),
  };
};

}  // namespace bc
