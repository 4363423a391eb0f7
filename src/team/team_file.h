// Team timesheet file: one person's finished entries of a period as plain
// JSON (".bcteam"), written by export_team_timesheet and read by
// import_team_timesheet on a team lead's machine.
//
// Writing is byte-exact: two-space indentation, keys in field order, text
// outside ASCII as itself, amounts in their shortest round-trip form with
// ".0" after a whole number below 1e16, no newline after the last brace.
// Reading is strict (the rules of the sync file reader): one JSON value with
// only white space around it, object or array form, other keys dropped,
// repeated known keys refused, nothing partial.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/sqlite.h"
#include "models/record_fields.h"
#include "util/json.h"

namespace bc::team {

struct TeamEntry {
  std::optional<std::string> project;
  std::optional<std::string> client;
  std::string description;
  std::string start;
  std::string end;
  int64_t seconds = 0;
  double amount = 0;
  bool operator==(const TeamEntry&) const = default;
};

struct TeamTimesheet {
  uint32_t version = 1;
  std::string member;
  std::string from;
  std::string to;
  std::vector<TeamEntry> entries;
};

}  // namespace bc::team

// A team file's entry is its own record, not a TimeEntry: the project's name
// and client instead of its id, the whole seconds and the amount instead of
// billable and tags, and no id or created_at.
namespace bc {
template <>
struct Fields<team::TeamEntry> {
  static constexpr std::string_view name = "TeamEntry";
  static constexpr auto list = std::tuple{
      field("project", &team::TeamEntry::project),
      field("client", &team::TeamEntry::client),
      field("description", &team::TeamEntry::description),
      field("start", &team::TeamEntry::start),
      field("end", &team::TeamEntry::end),
      field("seconds", &team::TeamEntry::seconds),
      field("amount", &team::TeamEntry::amount),
  };
};
template <>
struct Fields<team::TeamTimesheet> {
  static constexpr std::string_view name = "TeamTimesheet";
  static constexpr auto list = std::tuple{
      field("version", &team::TeamTimesheet::version),
      field("member", &team::TeamTimesheet::member),
      field("from", &team::TeamTimesheet::from),
      field("to", &team::TeamTimesheet::to),
      field("entries", &team::TeamTimesheet::entries),
  };
};
}  // namespace bc

namespace bc::team {

// The file as export writes it.
std::string write_team_timesheet(const TeamTimesheet& t);
// The entries as stored in team_members.entries_json: compact, same numbers.
std::string write_entries_compact(const std::vector<TeamEntry>& entries);
// A binary64 as the file writes it: 0.0, 12.5, 150.0, 1e16, 1e-7.
std::string format_amount(double v);

// Throws RecordError with the reader's message; callers show their own text.
TeamTimesheet read_team_timesheet(std::string_view bytes);

// Negative seconds become 0; an amount that is negative, infinite or NaN
// becomes 0 (negative zero stays). In place; never fails.
void sanitize_team_entries(std::vector<TeamEntry>& entries);

// One row of the export query: (project, client, description, start, end,
// rate). Throws Error with the column's type failure.
struct TeamRow {
  std::optional<std::string> project;
  std::optional<std::string> client;
  std::string description;
  std::string start;
  std::string end;
  std::optional<double> rate;
};
TeamRow map_team_row(const sqlite::Stmt& row);

// The entry for a row: seconds from start to end (whole, never negative),
// amount rate x (seconds / 3600.0) or 0, held within the finite doubles. Throws Error with the timestamp
// parser's reason for a start or end that does not parse.
TeamEntry team_entry_of(TeamRow row);

}  // namespace bc::team
