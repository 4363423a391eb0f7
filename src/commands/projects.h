// Projects: list, create, update, delete, and the budget rule. Each call
// takes Db's lock for its whole run, read-back included, and runs single
// statements; change tracking is left to the table's triggers.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "util/clock.h"
#include "util/ids.h"
#include "db/db_handle.h"
#include "db/record_rows.h"
#include "models/records.h"

namespace bc::commands {

// "SELECT id, name, client, color, hourly_rate, budget_hours, budget_period,
// archived, created_at"
inline const std::string& kProjectColumns = sqlite::select_fields<Project>();

// One row of a query that selects kProjectColumns.
Project map_project(const sqlite::Stmt& s);
// "Query returned no rows" when there is no such project.
Project fetch_project(sqlite::Conn& c, const std::string& id);

struct Budget {
  OptNum hours;
  OptText period;
};

// Hours that are present, finite and above zero are rounded to two decimals
// (halves away from zero) and come with the period "total" when it is given
// exactly so, "month" otherwise. Anything else means no budget at all.
Budget norm_budget(const OptNum& hours, const OptText& period);

// Active projects by name (ASCII case ignored); with archived ones, active
// first.
std::vector<Project> list_projects(Db& db, bool include_archived);
// "#rgb" or "#rrggbb", hex digits of either case.
bool is_hex_color(std::string_view color);
inline constexpr const char* kBadColor = "Color must be a hex color: #rgb or #rrggbb.";

// The name is stored trimmed; client, color and rate exactly as given. A
// color that is not a hex color is refused with kBadColor, nothing stored.
Project create_project(Db& db, const Clock& clock, IdSource& ids, const ProjectInput& in);
// "Query returned no rows" for an unknown id, with nothing created; the
// same color rule as create_project.
Project update_project(Db& db, const std::string& id, const ProjectInput& in);
// The project's entries stay, without a project; its rules go with it.
void delete_project(Db& db, const std::string& id);

}  // namespace bc::commands
