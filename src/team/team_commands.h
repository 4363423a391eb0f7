// The team timesheet commands: export this installation's finished entries
// of a period, import a teammate's file as one team_members row, list and
// delete those rows. Imported rows never mix with the user's own entries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "app/app_state.h"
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

void to_json(Json& j, const TeamMember& m);

// Writes the file after Db is released, atomically, so a failed write
// leaves an earlier file whole.
void export_team_timesheet(AppState& app, const std::string& path, const std::string& member,
                           const std::string& from, const std::string& to);
TeamMember import_team_timesheet(AppState& app, const std::string& path);
std::vector<TeamMember> list_team_members(AppState& app);
void delete_team_member(AppState& app, const std::string& id);

}  // namespace bc::team
