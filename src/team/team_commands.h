// The team timesheet commands: export this installation's finished entries
// of a period, import a teammate's file as one team_members row, list and
// delete those rows. Imported rows never mix with the user's own entries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "db/db_handle.h"
#include "models/record_fields.h"
#include "util/clock.h"
#include "util/ids.h"
#include "util/json.h"

namespace bc::team {

inline constexpr size_t kMaxTeamFileBytes = 20'000'000;

// One row of team_members.
struct TeamMember {
  std::string id;
  std::string member;
  std::string from_ts;
  std::string to_ts;
  int64_t total_seconds = 0;
  double total_amount = 0;
  std::string entries_json;
  std::string imported_at;
  bool operator==(const TeamMember&) const = default;
};

}  // namespace bc::team

namespace bc {
template <>
struct Fields<team::TeamMember> {
  static constexpr std::string_view name = "TeamMember";
  static constexpr auto list = std::tuple{
      field("id", &team::TeamMember::id),
      field("member", &team::TeamMember::member),
      field("from_ts", &team::TeamMember::from_ts),
      field("to_ts", &team::TeamMember::to_ts),
      field("total_seconds", &team::TeamMember::total_seconds),
      field("total_amount", &team::TeamMember::total_amount),
      field("entries_json", &team::TeamMember::entries_json),
      field("imported_at", &team::TeamMember::imported_at),
  };
};
}  // namespace bc

namespace bc::team {

void to_json(Json& j, const TeamMember& m);

// What the team view draws, without the entries themselves: the rows of
// list_team_members in its order, each without entries_json, and the
// project rows of all their entries. A row per label (the client, " · " and
// the project or "—"; else the project or "No project") in the order the
// labels first appear, with the entries' seconds and amounts added in list
// and entry order as double-precision numbers. A timesheet whose entries do
// not read as a JSON array adds no rows; an entry that is not an object (or an
// array) is passed over, and a field of the wrong type counts as none (texts) or 0
// (numbers).
struct TeamProjectRow {
  std::string label;
  double seconds = 0;
  double amount = 0;
  bool operator==(const TeamProjectRow&) const = default;
};
struct TeamSummary {
  std::vector<TeamMember> members;  // entries_json left empty
  std::vector<TeamProjectRow> rows;
};
void to_json(Json& j, const TeamSummary& s);

// Writes the file after Db is released, atomically, so a failed write
// leaves an earlier file whole.
void export_team_timesheet(Db& db, const std::string& path, const std::string& member,
                           const std::string& from, const std::string& to);
TeamMember import_team_timesheet(Db& db, const Clock& clock, IdSource& ids, const std::string& path);
std::vector<TeamMember> list_team_members(Db& db);
TeamSummary list_team_summary(Db& db);
// The project rows of one list of members, as above.
std::vector<TeamProjectRow> team_project_rows(const std::vector<TeamMember>& members);
void delete_team_member(Db& db, const std::string& id);

}  // namespace bc::team
