#include "support/skewed_sqlite_clock.h"

#include <atomic>
#include <stdexcept>

#include "time/timestamp.h"

namespace bc::test {

SkewedSqliteClock::SkewedSqliteClock() {
  static std::atomic<int> n{0};
  name_ = "bc-skewed-clock-" + std::to_string(++n);
  v_.base = sqlite3_vfs_find(nullptr);
  if (!v_.base || v_.base->iVersion < 2 || !v_.base->xCurrentTimeInt64)
    throw std::runtime_error("no default VFS with a millisecond clock");
  v_.vfs = *v_.base;
  v_.vfs.zName = name_.c_str();
  v_.vfs.pNext = nullptr;
  v_.vfs.xCurrentTimeInt64 = &SkewedSqliteClock::current_time;
  if (sqlite3_vfs_register(&v_.vfs, 0) != SQLITE_OK) throw std::runtime_error("vfs register failed");
}

SkewedSqliteClock::~SkewedSqliteClock() { sqlite3_vfs_unregister(&v_.vfs); }

void SkewedSqliteClock::freeze(const std::string& rfc3339) {
  // Julian day 2440587.5 is the Unix epoch.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                parse_rfc3339(rfc3339).time_since_epoch())
                .count();
  v_.frozen_ms = int64_t{210866760000000} + ms;
}

int SkewedSqliteClock::current_time(sqlite3_vfs* v, sqlite3_int64* out) {
  Vfs* self = reinterpret_cast<Vfs*>(v);
  if (self->frozen_ms) {
    *out = *self->frozen_ms;
    return SQLITE_OK;
  }
  int rc = self->base->xCurrentTimeInt64(self->base, out);
  *out += self->offset_ms;
  return rc;
}

}  // namespace bc::test
