#include "team/team_commands.h"

#include <cmath>
#include <limits>
#include <unordered_map>

#include "db/record_rows.h"
#include "models/record_error.h"
#include "models/record_json.h"
#include "team/team_file.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/file_io.h"
#include "util/text.h"

namespace bc::team {

namespace {

int64_t saturating_add(int64_t a, int64_t b) {
  int64_t sum;
  if (__builtin_add_overflow(a, b, &sum)) return b > 0 ? std::numeric_limits<int64_t>::max()
                                                       : std::numeric_limits<int64_t>::min();
  return sum;
}

}  // namespace

void to_json(Json& j, const TeamMember& m) { write_tree(j, m); }

void to_json(Json& j, const TeamSummary& s) {
  Json members = Json::array();
  for (const TeamMember& m : s.members) {
    Json one;
    to_json(one, m);
    one.erase("entries_json");
    members.push_back(std::move(one));
  }
  Json rows = Json::array();
  for (const TeamProjectRow& r : s.rows)
    rows.push_back(Json{{"label", r.label}, {"seconds", r.seconds}, {"amount", r.amount}});
  j = Json{{"members", std::move(members)}, {"rows", std::move(rows)}};
}

void export_team_timesheet(Db& db, const std::string& path, const std::string& member,
                           const std::string& from, const std::string& to) {
  TeamTimesheet sheet;
  sheet.member = std::string(trim_white_space(member));
  if (sheet.member.empty()) throw Error("A name is required.");
  sheet.from = from;
  sheet.to = to;
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt q(c,
                   "SELECT p.name, p.client, e.description, e.start, e.end, "
                   "CASE WHEN e.billable = 1 THEN p.hourly_rate END "
                   "FROM time_entries e LEFT JOIN projects p ON p.id = e.project_id "
                   "WHERE e.end IS NOT NULL AND e.start >= ?1 AND e.start <= ?2 "
                   "ORDER BY e.start ASC");
    q.bind(1, from).bind(2, to);
    while (q.step()) sheet.entries.push_back(team_entry_of(map_team_row(q)));
  });
  write_file_atomic(path, write_team_timesheet(sheet));
}

TeamMember import_team_timesheet(Db& db, const Clock& clock, IdSource& ids, const std::string& path) {
  LimitedRead file = read_regular_file(path, kMaxTeamFileBytes);
  if (file.over_limit) throw Error("That timesheet file is too large.");
  TeamTimesheet sheet;
  try {
    sheet = read_team_timesheet(file.data);
  } catch (const RecordError&) {
    throw Error("Not a Brindlecove team timesheet.");
  }
  if (sheet.version != 1) {
    throw Error("Unsupported timesheet version " + std::to_string(sheet.version) + ".");
  }
  sanitize_team_entries(sheet.entries);
  // Stored in the one Timestamp form where they read, as every time from
  // outside is; the others are kept as sent, like the rest of the file.
  canon_ts_in_place(sheet.from);
  canon_ts_in_place(sheet.to);
  for (TeamEntry& e : sheet.entries) {
    canon_ts_in_place(e.start);
    canon_ts_in_place(e.end);
  }

  TeamMember m;
  m.member = std::string(trim_white_space(sheet.member));
  m.from_ts = std::move(sheet.from);
  m.to_ts = std::move(sheet.to);
  for (const TeamEntry& e : sheet.entries) {
    m.total_seconds = saturating_add(m.total_seconds, e.seconds);
    m.total_amount += e.amount;
  }
  // Finite amounts can still add up past the largest double. Held there, as
  // total_seconds is held at its limit: an infinity would be stored and come
  // back to the interface as null.
  if (std::isinf(m.total_amount)) m.total_amount = std::numeric_limits<double>::max();
  m.entries_json = write_entries_compact(sheet.entries);
  m.id = ids.new_id();
  m.imported_at = now_ts(clock);

  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt ins(c, sqlite::insert_fields<TeamMember>("team_members"));
    sqlite::bind_fields(ins, m).run();
  });
  return m;
}

namespace {

const std::string* text_of(const JsonArgs& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

double number_of(const JsonArgs& entry, const char* key) {
  auto it = entry.find(key);
  if (it == entry.end() || !it->is_number()) return 0;
  double v = it->get<double>();
  return std::isfinite(v) ? v : 0;
}

std::string row_label(const JsonArgs& entry) {
  const std::string* client = text_of(entry, "client");
  const std::string* project = text_of(entry, "project");
  if (client && !client->empty()) return *client + " \u00b7 " + (project ? *project : "\u2014");
  return project ? *project : "No project";
}

}  // namespace

std::vector<TeamProjectRow> team_project_rows(const std::vector<TeamMember>& members) {
  std::vector<TeamProjectRow> rows;
  std::unordered_map<std::string, size_t> index;
  for (const TeamMember& m : members) {
    JsonArgs entries = JsonArgs::parse(m.entries_json, nullptr, false);
    if (!entries.is_array()) continue;  // unreadable: its totals still count
    for (const JsonArgs& e : entries) {
      // As the page's JavaScript took them: an array is an object without
      // these fields.
      if (!e.is_object() && !e.is_array()) continue;
      std::string label = row_label(e);
      auto [it, added] = index.try_emplace(label, rows.size());
      if (added) rows.push_back({std::move(label), 0, 0});
      TeamProjectRow& r = rows[it->second];
      r.seconds += number_of(e, "seconds");
      r.amount += number_of(e, "amount");
    }
  }
  return rows;
}

TeamSummary list_team_summary(Db& db) {
  TeamSummary s;
  s.members = list_team_members(db);
  s.rows = team_project_rows(s.members);
  for (TeamMember& m : s.members) std::string().swap(m.entries_json);
  return s;
}

std::vector<TeamMember> list_team_members(Db& db) {
  return db.with([&](sqlite::Conn& c) {
    std::vector<TeamMember> out;
    sqlite::Stmt q(c, sqlite::select_fields<TeamMember>() +
                          " FROM team_members ORDER BY imported_at DESC");
    while (q.step()) out.push_back(sqlite::read_row<TeamMember>(q));
    return out;
  });
}

void delete_team_member(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt d(c, "DELETE FROM team_members WHERE id = ?1");
    d.bind(1, id).run();
  });
}

}  // namespace bc::team
