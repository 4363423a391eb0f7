// Shared set-up of the statistics, report and invoice tests: a TestApp with
// rows inserted by plain SQL, and a guard that switches the local zone.
#pragma once
#include <charconv>
#include <optional>
#include <string>

#include "support/test_app.h"
#include "support/zone_guard.h"

namespace bc::test {

inline std::string sql_text(const std::optional<std::string>& v) {
  if (!v) return "NULL";
  std::string out = "'";
  for (char c : *v) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

class ReportsApp : public TestApp {
 public:
  ReportsApp() {
    // The tables these commands read, in case db::init has not created them.
    exec(
        "CREATE TABLE IF NOT EXISTS projects (id TEXT PRIMARY KEY, name TEXT NOT NULL,"
        " client TEXT, color TEXT NOT NULL DEFAULT '#6366f1', hourly_rate REAL,"
        " archived INTEGER NOT NULL DEFAULT 0, created_at TEXT NOT NULL, updated_at TEXT,"
        " budget_hours REAL, budget_period TEXT);"
        "CREATE TABLE IF NOT EXISTS time_entries (id TEXT PRIMARY KEY,"
        " project_id TEXT REFERENCES projects(id) ON DELETE SET NULL,"
        " description TEXT NOT NULL DEFAULT '', start TEXT NOT NULL, end TEXT,"
        " created_at TEXT NOT NULL, updated_at TEXT, billable INTEGER NOT NULL DEFAULT 1,"
        " tags TEXT NOT NULL DEFAULT '');"
        "CREATE TABLE IF NOT EXISTS invoices (id TEXT PRIMARY KEY, number TEXT NOT NULL,"
        " client TEXT NOT NULL, status TEXT NOT NULL DEFAULT 'draft', currency TEXT NOT NULL,"
        " issue_date TEXT NOT NULL, from_ts TEXT NOT NULL, to_ts TEXT NOT NULL,"
        " subtotal REAL NOT NULL, tax_rate REAL NOT NULL, tax_amount REAL NOT NULL,"
        " total REAL NOT NULL, notes TEXT, business_name TEXT, business_details TEXT,"
        " client_details TEXT, logo TEXT, due_date TEXT, payment_link TEXT, expenses_json TEXT,"
        " lines_json TEXT NOT NULL, created_at TEXT NOT NULL);"
        "CREATE UNIQUE INDEX IF NOT EXISTS idx_invoices_client_number ON invoices(client, number);"
        "CREATE TABLE IF NOT EXISTS client_billing (client TEXT PRIMARY KEY, details TEXT NOT NULL);");
  }

  void project(const std::string& id, const std::string& name,
               std::optional<std::string> client = std::nullopt,
               std::optional<double> rate = std::nullopt) {
    std::string r = "NULL";
    if (rate) {
      char buf[64];
      auto res = std::to_chars(buf, buf + sizeof buf, *rate);
      r.assign(buf, res.ptr);
    }
    exec("INSERT INTO projects (id, name, client, hourly_rate, created_at) VALUES (" +
         sql_text(id) + "," + sql_text(name) + "," + sql_text(client) + "," + r +
         ",'2024-01-01T00:00:00.000Z')");
  }

  struct Entry {
    std::optional<std::string> project;
    std::string start;
    std::optional<std::string> end;
    std::string description = "";
    bool billable = true;
    std::string tags = "";
  };

  void entry(const Entry& e) {
    exec("INSERT INTO time_entries (id, project_id, description, start, end, billable, tags,"
         " created_at) VALUES (" +
         sql_text(ids.new_id()) + "," + sql_text(e.project) + "," + sql_text(e.description) + "," +
         sql_text(e.start) + "," + sql_text(e.end) + "," + (e.billable ? "1" : "0") + "," +
         sql_text(e.tags) + ",'2024-01-01T00:00:00.000Z')");
  }

  void entry(const std::string& start, const std::optional<std::string>& end,
             std::optional<std::string> project = std::nullopt) {
    entry(Entry{project, start, end});
  }
};

}  // namespace bc::test
