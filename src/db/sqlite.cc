#include "db/sqlite.h"

namespace bc::sqlite {

Conn Conn::open(const std::string& path, bool create, const char* vfs) {
  sqlite3* h = nullptr;
  // Each connection is used by one thread at a time (Db's mutex, or the
  // sampler's own thread), so SQLite's per-call mutexes are pure overhead.
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
  int rc = sqlite3_open_v2(path.c_str(), &h, flags, vfs);
  if (rc != SQLITE_OK) {
    std::string msg = h ? sqlite3_errmsg(h) : sqlite3_errstr(rc);
    sqlite3_close(h);
    throw Error(msg);
  }
  sqlite3_extended_result_codes(h, 0);
  return Conn(h);
}

Conn Conn::open_memory() { return open(":memory:"); }

Conn::~Conn() { close(); }

void Conn::close() {
  attached_.reset();
  for (auto& [sql, s] : kept_) sqlite3_finalize(s);
  kept_.clear();
  if (h_) sqlite3_close_v2(h_);
  h_ = nullptr;
}

Conn& Conn::operator=(Conn&& o) noexcept {
  if (this != &o) {
    close();
    h_ = o.h_;
    kept_ = std::move(o.kept_);
    attached_ = std::move(o.attached_);
    o.h_ = nullptr;
  }
  return *this;
}

sqlite3_stmt* Conn::take_kept(std::string_view sql) {
  for (auto it = kept_.begin(); it != kept_.end(); ++it) {
    if (it->first == sql) {
      sqlite3_stmt* s = it->second;
      kept_.erase(it);
      return s;
    }
  }
  return nullptr;
}

void Conn::give_back(std::string sql, sqlite3_stmt* s) {
  // Few long queries use this; a bound keeps a mistake from growing it.
  if (kept_.size() >= 32) {
    sqlite3_finalize(s);
    return;
  }
  kept_.emplace_back(std::move(sql), s);
}

void Conn::exec(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(h_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) {
    std::string msg = err ? err : sqlite3_errmsg(h_);
    sqlite3_free(err);
    throw Error(msg);
  }
}

int64_t Conn::changes() const { return sqlite3_changes64(h_); }
int64_t Conn::last_insert_rowid() const { return sqlite3_last_insert_rowid(h_); }
std::string Conn::errmsg() const { return sqlite3_errmsg(h_); }

Stmt::Stmt(Conn& c, std::string_view sql) : db_(c.raw()) {
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &s_, nullptr) != SQLITE_OK)
    fail();
}

Stmt::Stmt(Conn& c, std::string_view sql, Keep) : db_(c.raw()), keep_(&c), sql_(sql) {
  s_ = c.take_kept(sql);
  if (s_) return;
  if (sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                         &s_, nullptr) != SQLITE_OK)
    fail();
}

Stmt::~Stmt() {
  if (keep_ && s_) {
    sqlite3_reset(s_);
    sqlite3_clear_bindings(s_);
    keep_->give_back(std::move(sql_), s_);
    return;
  }
  sqlite3_finalize(s_);
}

void Stmt::fail() const { throw Error(sqlite3_errmsg(db_)); }

Stmt& Stmt::bind(int i, std::string_view text) {
  if (sqlite3_bind_text64(s_, i, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK)
    fail();
  return *this;
}
Stmt& Stmt::bind(int i, int64_t v) {
  if (sqlite3_bind_int64(s_, i, v) != SQLITE_OK) fail();
  return *this;
}
Stmt& Stmt::bind(int i, double v) {
  if (sqlite3_bind_double(s_, i, v) != SQLITE_OK) fail();
  return *this;
}
Stmt& Stmt::bind_null(int i) {
  if (sqlite3_bind_null(s_, i) != SQLITE_OK) fail();
  return *this;
}

bool Stmt::step() {
  int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The statement's error is reported by the connection; reset so the
  // statement can be reused or finalised cleanly.
  std::string msg = sqlite3_errmsg(db_);
  sqlite3_reset(s_);
  throw Error(msg);
}

void Stmt::run() {
  while (step()) {
  }
}

void Stmt::reset() {
  sqlite3_reset(s_);
  sqlite3_clear_bindings(s_);
}

bool Stmt::is_null(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }
int Stmt::type(int col) const { return sqlite3_column_type(s_, col); }

std::string Stmt::text(int col) const {
  const unsigned char* p = sqlite3_column_text(s_, col);
  int n = sqlite3_column_bytes(s_, col);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

std::optional<std::string> Stmt::opt_text(int col) const {
  if (is_null(col)) return std::nullopt;
  return text(col);
}

int64_t Stmt::int64(int col) const { return sqlite3_column_int64(s_, col); }
double Stmt::real(int col) const { return sqlite3_column_double(s_, col); }
std::optional<double> Stmt::opt_real(int col) const {
  if (is_null(col)) return std::nullopt;
  return real(col);
}

Tx::Tx(Conn& c, bool immediate) : c_(c) { c_.exec(immediate ? "BEGIN IMMEDIATE" : "BEGIN"); }

Tx::~Tx() {
  if (!done_) {
    char* err = nullptr;
    sqlite3_exec(c_.raw(), "ROLLBACK", nullptr, nullptr, &err);
    sqlite3_free(err);
  }
}

void Tx::commit() {
  c_.exec("COMMIT");
  done_ = true;
}

}  // namespace bc::sqlite
