// Records through the database's own tables by their field lists, and one
// statement used again and again through run_with.
#include "db/record_rows.h"

#include <gtest/gtest.h>

#include <string>

#include "db/schema.h"

namespace bc::sqlite {
namespace {

template <class R>
R round_trip(Conn& c, const char* table, const R& r) {
  Stmt ins(c, insert_fields<R>(table));
  bind_fields(ins, r).run_with();
  Stmt sel(c, select_fields<R>() + " FROM " + table);
  EXPECT_TRUE(sel.step());
  return read_row<R>(sel);
}

// Every key is its table's column and every kind survives the row: a field
// whose key is not the column, or two fields out of order, fail here.
TEST(RecordRows, RecordsComeBackFromTheirTablesAsStored) {
  Conn c = Conn::open_memory();
  db::init(c);
  Project p{"p", "Name", std::string("Client"), "#123456", 75.5, 12.0, std::string("month"),
            true, "2024-01-01T00:00:00.000Z"};
  EXPECT_EQ(round_trip(c, "projects", p), p);
  Project bare{"q", "N", std::nullopt, "#000000", std::nullopt, std::nullopt, std::nullopt, false,
               "2024-01-01T00:00:00.000Z"};
  c.exec("DELETE FROM projects");
  EXPECT_EQ(round_trip(c, "projects", bare), bare);
  c.exec("INSERT INTO projects (id, name, color, created_at) VALUES ('p', 'n', '#fff', 't')");
  TimeEntry e{"e", std::string("p"), "d", "2024-01-01T08:00:00.000Z", std::nullopt, false, "a,b",
              "2024-01-01T09:00:00.000Z"};
  EXPECT_EQ(round_trip(c, "time_entries", e), e);
  AssignmentRule r{"r", "app", "Code", "p", "2024-01-01T00:00:00.000Z"};
  EXPECT_EQ(round_trip(c, "assignment_rules", r), r);
  ActivitySegment a{"a", "Code", std::nullopt, "2024-01-01T08:00:00.000Z",
                    "2024-01-01T08:05:00.000Z", "2024-01-01T08:05:00.000Z"};
  EXPECT_EQ(round_trip(c, "activity_segments", a), a);
}

TEST(RecordRows, AWrongStorageClassNamesTheColumn) {
  Conn c = Conn::open_memory();
  db::init(c);
  c.exec("INSERT INTO projects (id, name, color, created_at) VALUES ('p', 'n', '#fff', 't');"
         "INSERT INTO time_entries (id, description, start, created_at, billable) "
         "VALUES ('e', 'd', 's', 'c', 0.5)");
  Stmt s(c, select_fields<TimeEntry>() + " FROM time_entries");
  ASSERT_TRUE(s.step());
  try {
    read_row<TimeEntry>(s);
    FAIL() << "read a REAL flag";
  } catch (const Error& err) {
    EXPECT_STREQ(err.what(), "Invalid column type Real at index: 5, name: billable");
  }
}

// Each use starts unbound, and a use that fails leaves the statement usable.
TEST(RecordRows, RunWithStartsEveryUseAfresh) {
  Conn c = Conn::open_memory();
  c.exec("CREATE TABLE t (k TEXT PRIMARY KEY, v INTEGER)");
  Stmt s(c, "INSERT INTO t (k, v) VALUES (?1, ?2)");
  s.run_with("a", 1);
  s.run_with("b");  // ?2 is not left at 1
  EXPECT_THROW(s.run_with("a", 3), Error);
  s.run_with("c", 4);
  Stmt q(c, "SELECT k, v FROM t ORDER BY k");
  std::string rows;
  while (q.step()) rows += q.text(0) + "=" + (q.is_null(1) ? "null" : std::to_string(q.int64(1))) + " ";
  EXPECT_EQ(rows, "a=1 b=null c=4 ");
}

}  // namespace
}  // namespace bc::sqlite
