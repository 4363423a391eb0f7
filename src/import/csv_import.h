// import_csv: the rows of a CSV file (another tracker's export or a file of
// one's own) as finished time entries, with projects found or created by name.
//
// The file is read and every row planned (times resolved, cells cleaned)
// before Db is taken; storing then runs in one transaction. Rows without a
// usable start and end are counted as skipped; records that are not UTF-8
// are dropped without a count.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/db_handle.h"
#include "db/sqlite.h"
#include "util/clock.h"
#include "util/ids.h"
#include "import/import_result.h"

namespace bc::import {

// The leftmost header that, trimmed and lower-cased, equals one of the aliases.
std::optional<size_t> find_column(const std::vector<std::string>& headers,
                                  std::initializer_list<std::string_view> aliases);

// "h:m" or "h:m:s" (parts not limited to 59) or decimal hours, in seconds.
// None for an empty or unreadable cell and for a length no date can hold.
std::optional<int64_t> parse_duration(std::string_view cell);

// False exactly for "0", "false", "no" (trimmed, ASCII case ignored).
bool parse_billable(std::string_view cell);

// One row ready to store.
struct CsvRow {
  std::string start, end;  // Timestamps
  std::string project;     // trimmed name; empty means no project
  std::optional<std::string> client;  // for a project this row creates
  std::string description;
  bool billable = true;
  std::string tags;
};

struct CsvPlan {
  std::vector<CsvRow> rows;
  uint64_t skipped = 0;
};

// Reads the header and records and plans every row. Throws Error when the
// header row is not UTF-8.
CsvPlan plan_csv(std::string_view text);

// Stores the plan inside the caller's transaction; now is created_at.
ImportResult store_csv(sqlite::Conn& c, const CsvPlan& plan, const std::string& now, IdSource& ids);

// The command: read, plan, then store in one BEGIN IMMEDIATE transaction.
ImportResult import_csv(Db& db, const Clock& clock, IdSource& ids, const std::string& path);

}  // namespace bc::import
