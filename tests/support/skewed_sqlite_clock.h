// An SQLite clock for one installation under test: a VFS that is the default
// one in every respect but the current time, which is the real time plus an
// offset, or a fixed instant. Open the database with vfs_name() to give the
// triggers' "now" that clock.
#pragma once
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace bc::test {

class SkewedSqliteClock {
 public:
  SkewedSqliteClock();
  ~SkewedSqliteClock();
  SkewedSqliteClock(const SkewedSqliteClock&) = delete;
  SkewedSqliteClock& operator=(const SkewedSqliteClock&) = delete;

  const std::string& vfs_name() const { return name_; }
  void set_offset(std::chrono::milliseconds d) { v_.offset_ms = d.count(); }
  // Every "now" is this instant (an RFC 3339 text) until unfrozen.
  void freeze(const std::string& rfc3339);
  void unfreeze() { v_.frozen_ms.reset(); }

 private:
  struct Vfs {
    sqlite3_vfs vfs;  // first: SQLite hands back a pointer to it
    sqlite3_vfs* base = nullptr;
    int64_t offset_ms = 0;
    std::optional<int64_t> frozen_ms;  // Julian day in milliseconds
  };
  static int current_time(sqlite3_vfs* v, sqlite3_int64* out);

  std::string name_;
  Vfs v_{};
};

}  // namespace bc::test
