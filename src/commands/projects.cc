#include "commands/projects.h"

#include <cmath>

#include "db/record_rows.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::commands {

Project map_project(const sqlite::Stmt& s) { return sqlite::read_row<Project>(s); }

Project fetch_project(sqlite::Conn& c, const std::string& id) {
  sqlite::Stmt s(c, std::string(kProjectColumns) + " FROM projects WHERE id = ?1");
  s.bind(1, id);
  if (!s.step()) throw Error(kNoRows);
  return map_project(s);
}

Budget norm_budget(const OptNum& hours, const OptText& period) {
  if (!hours || !std::isfinite(*hours) || !(*hours > 0)) return {};
  double rounded = std::round(*hours * 100) / 100;
  // Hours near the top of the double range overflow when scaled; storing
  // that infinity would leave a period without hours.
  if (!std::isfinite(rounded)) return {};
  return {rounded, std::string(period == "total" ? "total" : "month")};
}

bool is_hex_color(std::string_view c) {
  if (c.size() != 4 && c.size() != 7) return false;
  if (c[0] != '#') return false;
  for (char ch : c.substr(1)) {
    bool hex = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    if (!hex) return false;
  }
  return true;
}

namespace {

// A colour is drawn as a CSS and SVG value: anything but a hex colour could
// name an address to fetch.
void check_color(const std::string& color) {
  if (!is_hex_color(color)) throw Error(kBadColor);
}

// Binds ?2..?8, the columns both create and update write, from the input.
sqlite::Stmt& bind_fields(sqlite::Stmt& s, const ProjectInput& in) {
  const Budget b = norm_budget(in.budget_hours, in.budget_period);
  return s.bind(2, trim_white_space(in.name))
      .bind(3, in.client)
      .bind(4, in.color)
      .bind(5, in.hourly_rate)
      .bind(6, b.hours)
      .bind(7, b.period)
      .bind(8, in.archived.value_or(false));
}

}  // namespace

std::vector<Project> list_projects(Db& db, bool include_archived) {
  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt s(c, std::string(kProjectColumns) + " FROM projects " +
                          (include_archived ? "ORDER BY archived ASC, name COLLATE NOCASE ASC"
                                            : "WHERE archived = 0 ORDER BY name COLLATE NOCASE ASC"));
    std::vector<Project> out;
    while (s.step()) out.push_back(map_project(s));
    return out;
  });
}

Project create_project(Db& db, const Clock& clock, IdSource& ids, const ProjectInput& in) {
  check_color(in.color);
  return db.with([&](sqlite::Conn& c) {
    const std::string id = ids.new_id();
    const std::string now = now_ts(clock);
    sqlite::Stmt s(c,
                   "INSERT INTO projects (id, name, client, color, hourly_rate, budget_hours, "
                   "budget_period, archived, created_at) "
                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    bind_fields(s, in).bind(1, id).bind(9, now).run();
    return fetch_project(c, id);
  });
}

Project update_project(Db& db, const std::string& id, const ProjectInput& in) {
  check_color(in.color);
  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt s(c,
                   "UPDATE projects SET name = ?2, client = ?3, color = ?4, hourly_rate = ?5, "
                   "budget_hours = ?6, budget_period = ?7, archived = ?8 "
                   "WHERE id = ?1");
    bind_fields(s, in).bind(1, id).run();
    return fetch_project(c, id);
  });
}

void delete_project(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt(c, "DELETE FROM projects WHERE id = ?1").bind(1, id).run();
  });
}

}  // namespace bc::commands
