#include "import/csv_import.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "commands/tags.h"
#include "commands/unicode_text.h"
#include "import/csv_reader.h"
#include "import/import_file.h"
#include "import/import_time.h"
#include "time/timestamp.h"
#include "util/error.h"
#include "util/text.h"

namespace bc::import {

namespace {

// Lengths beyond this many seconds cannot be stored as a duration at all.
constexpr double kMaxDurationSeconds = 9223372036854775.0;

struct Columns {
  std::optional<size_t> project, client, description, start_date, start_time, end_date, end_time,
      start, end, date, duration, tags, billable;
};

Columns find_columns(const std::vector<std::string>& h) {
  Columns c;
  c.project = find_column(h, {"project", "project name"});
  c.client = find_column(h, {"client", "client name"});
  // A column named exactly "Description" holds the description even when a
  // task column stands left of it, as in Toggl's detailed export.
  c.description = find_column(h, {"description"});
  if (!c.description) c.description = find_column(h, {"description", "notes", "task", "activity"});
  c.start_date = find_column(h, {"start date"});
  c.start_time = find_column(h, {"start time"});
  c.end_date = find_column(h, {"end date"});
  c.end_time = find_column(h, {"end time"});
  c.start = find_column(h, {"start"});
  c.end = find_column(h, {"end"});
  c.date = find_column(h, {"date"});
  c.duration = find_column(h, {"duration", "hours", "duration (h)", "duration (decimal)",
                               "duration_decimal"});
  c.tags = find_column(h, {"tags", "tag"});
  // Harvest names its column "Billable?".
  c.billable = find_column(h, {"billable", "billable?"});
  return c;
}

std::string_view cell(const std::vector<std::string>& rec, const std::optional<size_t>& col) {
  if (!col || *col >= rec.size()) return {};
  return rec[*col];
}

std::optional<int64_t> read_int(std::string_view s) {
  s = trim_white_space(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  int64_t v;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  return v;
}

std::optional<ImportTime> row_start(const Columns& c, const std::vector<std::string>& rec) {
  if (c.start_date) {
    auto d = parse_date(cell(rec, c.start_date));
    if (!d) return std::nullopt;
    TimeOfDay t = parse_time(cell(rec, c.start_time));
    return LocalDateTime{*d, t.seconds, t.nanos};
  }
  if (c.start) return parse_dt_single(cell(rec, c.start));
  if (c.date) {
    auto d = parse_date(cell(rec, c.date));
    if (!d) return std::nullopt;
    return LocalDateTime{*d, kDefaultTime.seconds, 0};
  }
  return std::nullopt;
}

std::optional<ImportTime> row_end(const Columns& c, const std::vector<std::string>& rec,
                                  const ImportTime& start) {
  if (c.end_date) {
    auto d = parse_date(cell(rec, c.end_date));
    if (!d) return std::nullopt;
    TimeOfDay t = parse_time(cell(rec, c.end_time));
    return LocalDateTime{*d, t.seconds, t.nanos};
  }
  if (c.end) return parse_dt_single(cell(rec, c.end));
  if (auto secs = parse_duration(cell(rec, c.duration))) return add_seconds(start, *secs);
  return std::nullopt;
}

// Planned row, or none when the row is skipped.
std::optional<CsvRow> plan_row(const Columns& c, const std::vector<std::string>& rec) {
  auto start = row_start(c, rec);
  if (!start) return std::nullopt;
  auto end = row_end(c, rec, *start);
  if (!end) return std::nullopt;
  // Compared as instants: a local reading and an exact instant may meet in
  // one row, and the resolution keeps the order of local readings.
  auto si = to_instant(*start);
  auto ei = to_instant(*end);
  if (!si || !ei || *ei < *si) return std::nullopt;

  CsvRow row;
  row.start = format_ts(*si);
  row.end = format_ts(*ei);
  row.project = std::string(trim_white_space(cell(rec, c.project)));
  std::string_view client = cell(rec, c.client);
  if (!trim_white_space(client).empty()) row.client = std::string(client);
  row.description = std::string(trim_white_space(cell(rec, c.description)));
  row.billable = parse_billable(cell(rec, c.billable));
  row.tags = commands::norm_tags(cell(rec, c.tags));
  return row;
}

bool record_is_utf8(const std::vector<std::string>& rec) {
  for (const auto& f : rec)
    if (!is_utf8(f)) return false;
  return true;
}

}  // namespace

std::optional<size_t> find_column(const std::vector<std::string>& headers,
                                  std::initializer_list<std::string_view> aliases) {
  for (size_t i = 0; i < headers.size(); ++i) {
    std::string h = commands::to_lower(trim_white_space(headers[i]));
    for (std::string_view a : aliases)
      if (h == a) return i;
  }
  return std::nullopt;
}

std::optional<int64_t> parse_duration(std::string_view text) {
  std::string_view s = trim_white_space(text);
  if (s.empty()) return std::nullopt;
  if (s.find(':') != std::string_view::npos) {
    int64_t parts[3];
    size_t count = 0;
    size_t pos = 0;
    for (;;) {
      size_t colon = s.find(':', pos);
      std::string_view piece = s.substr(pos, colon == std::string_view::npos ? s.npos : colon - pos);
      if (count == 3) return std::nullopt;
      auto v = read_int(piece);
      if (!v) return std::nullopt;
      parts[count++] = *v;
      if (colon == std::string_view::npos) break;
      pos = colon + 1;
    }
    if (count < 2) return std::nullopt;
    int64_t total, m;
    if (__builtin_mul_overflow(parts[0], int64_t{3600}, &total) ||
        __builtin_mul_overflow(parts[1], int64_t{60}, &m) || __builtin_add_overflow(total, m, &total))
      return std::nullopt;
    if (count == 3 && __builtin_add_overflow(total, parts[2], &total)) return std::nullopt;
    return total;
  }
  if (s[0] == '+') s.remove_prefix(1);
  double hours;
  auto r = std::from_chars(s.data(), s.data() + s.size(), hours);
  if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
  double secs = hours * 3600.0;
  // NaN fails both comparisons; the bound also keeps the conversion defined.
  if (!(std::fabs(secs) <= kMaxDurationSeconds)) return std::nullopt;
  return static_cast<int64_t>(std::trunc(secs));
}

bool parse_billable(std::string_view text) {
  std::string s(trim_white_space(text));
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return !(s == "0" || s == "false" || s == "no");
}

CsvPlan plan_csv(std::string_view text) {
  CsvPlan plan;
  CsvReader reader(text);
  std::vector<std::string> header;
  if (!reader.next(header)) return plan;
  if (!record_is_utf8(header)) throw Error("invalid UTF-8 in the CSV header row");
  const Columns cols = find_columns(header);

  std::vector<std::string> rec;
  while (reader.next(rec)) {
    if (!record_is_utf8(rec)) continue;
    if (auto row = plan_row(cols, rec))
      plan.rows.push_back(std::move(*row));
    else
      ++plan.skipped;
  }
  return plan;
}

ImportResult store_csv(sqlite::Conn& c, const CsvPlan& plan, const std::string& now, IdSource& ids) {
  ImportResult r;
  r.source = "CSV";
  r.skipped = plan.skipped;

  // Names are matched here rather than with SQL lower(), which folds ASCII
  // only and would create "Über" again on every import.
  std::unordered_map<std::string, std::string> by_key;
  {
    sqlite::Stmt q(c, "SELECT id, name FROM projects ORDER BY rowid");
    while (q.step()) by_key.try_emplace(commands::to_lower(q.text(1)), q.text(0));
  }

  sqlite::Stmt add_project(c,
                           "INSERT INTO projects (id, name, client, color, hourly_rate, archived, "
                           "created_at) VALUES (?1, ?2, ?3, '#6366f1', NULL, 0, ?4)");
  sqlite::Stmt add_entry(c,
                         "INSERT INTO time_entries (id, project_id, description, start, end, "
                         "billable, tags, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");

  for (const CsvRow& row : plan.rows) {
    std::optional<std::string> project_id;
    if (!row.project.empty()) {
      std::string key = commands::to_lower(row.project);
      auto it = by_key.find(key);
      if (it == by_key.end()) {
        std::string id = ids.new_id();
        add_project.reset();
        add_project.bind(1, id).bind(2, row.project).bind(3, row.client).bind(4, now).run();
        ++r.projects_created;
        it = by_key.emplace(std::move(key), std::move(id)).first;
      }
      project_id = it->second;
    }
    add_entry.reset();
    add_entry.bind(1, ids.new_id())
        .bind(2, project_id)
        .bind(3, row.description)
        .bind(4, row.start)
        .bind(5, row.end)
        .bind(6, row.billable)
        .bind(7, row.tags)
        .bind(8, now)
        .run();
    ++r.entries;
  }
  return r;
}

ImportResult import_csv(Db& db, const Clock& clock, IdSource& ids, const std::string& path) {
  std::string text = read_import_file(path);
  CsvPlan plan = plan_csv(text);
  text.clear();
  text.shrink_to_fit();
  return db.with([&](sqlite::Conn& c) {
    sqlite::Tx tx(c, true);
    std::string now = now_ts(clock);
    ImportResult r = store_csv(c, plan, now, ids);
    tx.commit();
    return r;
  });
}

}  // namespace bc::import
