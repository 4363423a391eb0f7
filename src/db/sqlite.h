// A thin RAII layer over the SQLite C API. Every failure throws bc::Error
// with SQLite's own message, which commands pass on unchanged.
#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "util/error.h"

namespace bc::sqlite {

class Conn {
 public:
  Conn() = default;
  // Opens (and with create, makes) the file read-write, through the named
  // SQLite VFS or the default one. Throws on failure.
  static Conn open(const std::string& path, bool create = true, const char* vfs = nullptr);
  // In-memory database, for tests.
  static Conn open_memory();
  ~Conn();
  Conn(Conn&& o) noexcept : h_(o.h_), kept_(std::move(o.kept_)), attached_(std::move(o.attached_)) {
    o.h_ = nullptr;
  }
  Conn& operator=(Conn&& o) noexcept;
  Conn(const Conn&) = delete;
  Conn& operator=(const Conn&) = delete;

  // Runs one or more statements with no result rows.
  void exec(const std::string& sql);
  int64_t changes() const;
  int64_t last_insert_rowid() const;
  std::string errmsg() const;
  sqlite3* raw() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

  // State a higher layer keeps with this connection (a cache of answers
  // that follows its writes); it goes when the connection closes.
  std::shared_ptr<void>& attached() { return attached_; }

 private:
  friend class Stmt;
  explicit Conn(sqlite3* h) : h_(h) {}
  void close();
  // Kept statements not in use, by their SQL (see Stmt::kKeep).
  sqlite3_stmt* take_kept(std::string_view sql);
  void give_back(std::string sql, sqlite3_stmt* s);

  sqlite3* h_ = nullptr;
  std::vector<std::pair<std::string, sqlite3_stmt*>> kept_;
  std::shared_ptr<void> attached_;
};

class Stmt {
 public:
  Stmt(Conn& c, std::string_view sql);
  // The statement stays prepared on the connection after use and is taken
  // up again by the next Stmt of the same SQL: for long queries whose
  // preparing costs more than running them. Reset and unbound when given back.
  enum Keep { kKeep };
  Stmt(Conn& c, std::string_view sql, Keep);
  ~Stmt();
  Stmt(Stmt&& o) noexcept : db_(o.db_), s_(o.s_), keep_(o.keep_), sql_(std::move(o.sql_)) {
    o.s_ = nullptr;
    o.keep_ = nullptr;
  }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  // Parameters are 1-based, as in SQL (?1, ?2 ...).
  Stmt& bind(int i, std::string_view text);
  Stmt& bind(int i, const char* text) { return bind(i, std::string_view(text)); }
  Stmt& bind(int i, const std::string& text) { return bind(i, std::string_view(text)); }
  Stmt& bind(int i, int64_t v);
  Stmt& bind(int i, int v) { return bind(i, static_cast<int64_t>(v)); }
  Stmt& bind(int i, bool v) { return bind(i, static_cast<int64_t>(v ? 1 : 0)); }
  Stmt& bind(int i, double v);
  Stmt& bind_null(int i);
  template <class T>
  Stmt& bind(int i, const std::optional<T>& v) {
    return v ? bind(i, *v) : bind_null(i);
  }

  // True while a row is available; false when done. Throws on error.
  bool step();
  // Runs to completion, for statements without rows.
  void run();
  // Back to the start, bindings cleared.
  void reset();
  // One use of a statement without rows: binds the values to ?1, ?2 ... in
  // order (with none, runs on the bindings already made), runs it to
  // completion and resets it, also when it throws, so it can be used again.
  template <class... V>
  void run_with(const V&... values) {
    struct ResetAtEnd {
      Stmt& s;
      ~ResetAtEnd() { s.reset(); }
    } at_end{*this};
    int i = 0;
    (bind(++i, values), ...);
    run();
  }

  // Columns are 0-based, as in the C API.
  bool is_null(int col) const;
  std::string text(int col) const;                  // NULL reads as ""
  std::optional<std::string> opt_text(int col) const;
  int64_t int64(int col) const;
  double real(int col) const;
  std::optional<double> opt_real(int col) const;
  int type(int col) const;

  sqlite3_stmt* raw() const { return s_; }

 private:
  [[noreturn]] void fail() const;
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
  Conn* keep_ = nullptr;  // where a kept statement goes back to
  std::string sql_;
};

// A transaction that rolls back unless committed. Use immediate for any
// transaction that reads before it writes while another connection may write:
// the busy timeout then applies at BEGIN instead of failing at the first write.
class Tx {
 public:
  explicit Tx(Conn& c, bool immediate = false);
  ~Tx();
  Tx(const Tx&) = delete;
  Tx& operator=(const Tx&) = delete;
  void commit();

 private:
  Conn& c_;
  bool done_ = false;
};

}  // namespace bc::sqlite
