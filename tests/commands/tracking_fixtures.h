// Rows written straight into the database, for tests that need a state the
// commands themselves would not produce (two running entries, a damaged row).
#pragma once
#include <string>

#include "models/records.h"

#include "support/test_app.h"

namespace bc::test {

inline void add_project(TestApp& t, const std::string& id, const std::string& name = "P",
                        bool archived = false) {
  t.exec("INSERT INTO projects (id, name, color, archived, created_at) VALUES ('" + id + "', '" +
         name + "', '#6366f1', " + (archived ? "1" : "0") + ", '2024-01-01T00:00:00.000Z')");
}

// end "NULL" leaves the entry running.
inline void add_entry(TestApp& t, const std::string& id, const std::string& start,
                      const std::string& end = "NULL") {
  std::string end_sql = end == "NULL" ? end : "'" + end + "'";
  t.exec("INSERT INTO time_entries (id, description, start, end, created_at) VALUES ('" + id +
         "', '', '" + start + "', " + end_sql + ", '2024-01-01T00:00:00.000Z')");
}

inline int64_t running_count(TestApp& t) {
  return t.query_int("SELECT COUNT(*) FROM time_entries WHERE end IS NULL");
}

inline OptText entry_end(TestApp& t, const std::string& id) {
  return t.query_text("SELECT end FROM time_entries WHERE id = '" + id + "'");
}

inline int64_t entry_count(TestApp& t) { return t.query_int("SELECT COUNT(*) FROM time_entries"); }

}  // namespace bc::test
