#include "commands/rules.h"

#include "db/record_rows.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::commands {

namespace {

const std::string& kRuleColumns = sqlite::select_fields<AssignmentRule>();

AssignmentRule map_rule(const sqlite::Stmt& s) {
  return sqlite::read_row<AssignmentRule>(s);
}

}  // namespace

std::vector<AssignmentRule> list_rules(Db& db) {
  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt s(c, std::string(kRuleColumns) + " FROM assignment_rules ORDER BY created_at DESC");
    std::vector<AssignmentRule> out;
    while (s.step()) out.push_back(map_rule(s));
    return out;
  });
}

AssignmentRule create_rule(Db& db, const Clock& clock, IdSource& ids, const std::string& match_type,
                           const std::string& pattern, const std::string& project_id) {
  if (match_type != "app" && match_type != "domain") throw Error(kBadMatchType);
  const std::string trimmed(trim_white_space(pattern));
  if (trimmed.empty()) throw Error(kPatternRequired);

  return db.with([&](sqlite::Conn& c) {
    sqlite::Stmt(c,
                 "INSERT INTO assignment_rules (id, match_type, pattern, project_id, created_at) "
                 "VALUES (?1, ?2, ?3, ?4, ?5) "
                 "ON CONFLICT(match_type, pattern) DO UPDATE SET project_id = excluded.project_id")
        .bind(1, ids.new_id())
        .bind(2, match_type)
        .bind(3, trimmed)
        .bind(4, project_id)
        .bind(5, now_ts(clock))
        .run();
    sqlite::Stmt s(c, std::string(kRuleColumns) +
                          " FROM assignment_rules WHERE match_type = ?1 AND pattern = ?2");
    s.bind(1, match_type).bind(2, trimmed);
    if (!s.step()) throw Error(kNoRows);
    return map_rule(s);
  });
}

void delete_rule(Db& db, const std::string& id) {
  db.with([&](sqlite::Conn& c) {
    sqlite::Stmt(c, "DELETE FROM assignment_rules WHERE id = ?1").bind(1, id).run();
  });
}

}  // namespace bc::commands
