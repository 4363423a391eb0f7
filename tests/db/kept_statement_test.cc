// Statements kept prepared on a connection come back reset and unbound, and
// two users of the same SQL at once get two statements.
#include <gtest/gtest.h>

#include "db/sqlite.h"

namespace bc::sqlite {
namespace {

TEST(KeptStatement, ComesBackResetAndUnbound) {
  Conn c = Conn::open_memory();
  c.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2), (3);");
  const char* sql = "SELECT v, ?1 FROM t ORDER BY v";
  sqlite3_stmt* first = nullptr;
  {
    Stmt s(c, sql, Stmt::kKeep);
    first = s.raw();
    s.bind(1, int64_t{7});
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.int64(1), 7);
  }  // left in the middle of its rows
  Stmt again(c, sql, Stmt::kKeep);
  EXPECT_EQ(again.raw(), first);
  ASSERT_TRUE(again.step());
  EXPECT_EQ(again.int64(0), 1);
  EXPECT_TRUE(again.is_null(1));
}

TEST(KeptStatement, TwoAtOnceAreTwoStatements) {
  Conn c = Conn::open_memory();
  c.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (1), (2);");
  const char* sql = "SELECT v FROM t ORDER BY v";
  Stmt a(c, sql, Stmt::kKeep);
  Stmt b(c, sql, Stmt::kKeep);
  EXPECT_NE(a.raw(), b.raw());
  ASSERT_TRUE(a.step());
  ASSERT_TRUE(b.step());
  ASSERT_TRUE(b.step());
  EXPECT_EQ(a.int64(0), 1);
  EXPECT_EQ(b.int64(0), 2);
}

TEST(KeptStatement, FollowsSchemaChangesAndClosesWithItsConnection) {
  Conn c = Conn::open_memory();
  c.exec("CREATE TABLE t (v INTEGER); INSERT INTO t VALUES (5);");
  const char* sql = "SELECT * FROM t";
  { Stmt s(c, sql, Stmt::kKeep); }
  c.exec("ALTER TABLE t ADD COLUMN w TEXT DEFAULT 'x'");
  {
    Stmt s(c, sql, Stmt::kKeep);
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(1), "x");
  }
  // A connection replaced while it keeps statements closes cleanly.
  c = Conn::open_memory();
  c.exec("CREATE TABLE t (v INTEGER)");
  Stmt s(c, sql, Stmt::kKeep);
  EXPECT_FALSE(s.step());
}

}  // namespace
}  // namespace bc::sqlite
