// The sampler's own connection to the database and the two statements it
// writes activity_segments with. Used by the sampler thread only.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "util/ids.h"
#include "db/sqlite.h"

namespace bc::activity {

// Opens path read-write (created when missing) in WAL mode with a 3000 ms
// busy timeout, so the sampler and the commands' connection can both write.
// Throws Error when the file cannot be opened; a failing pragma is ignored.
sqlite::Conn open_sampler_db(const std::string& path);

enum class Extended {
  Yes,     // the segment's end moved to now
  Gone,    // no row has that id any more (a restore or a delete took it)
  Failed,  // the statement failed (busy past the timeout, disk error, ...)
};

class SegmentWriter {
 public:
  SegmentWriter(sqlite::Conn& conn, IdSource& ids) : conn_(conn), ids_(ids) {}

  // Inserts a segment from now to now; its new id, or none when it failed.
  std::optional<std::string> insert(std::string_view app, const std::optional<std::string>& domain,
                                    const std::string& now);
  // Moves the end of segment id to now.
  Extended extend(const std::string& id, const std::string& now);

  struct Switched {
    Extended extended;             // as extend answers; Failed: nothing was inserted
    std::optional<std::string> id;  // the new segment's, or none when its insert failed
  };
  // extend, then (unless it failed) insert, with one commit for both. What
  // is stored is what the two calls one after the other store, also when
  // the insert fails.
  Switched extend_then_insert(const std::string& id, std::string_view app,
                              const std::optional<std::string>& domain, const std::string& now);

 private:
  void rollback();

  sqlite::Conn& conn_;
  IdSource& ids_;
  // Prepared once and reused: a tick must stay cheap on a large table.
  std::optional<sqlite::Stmt> insert_;
  std::optional<sqlite::Stmt> extend_;
  std::optional<sqlite::Stmt> begin_;
  std::optional<sqlite::Stmt> commit_;
};

}  // namespace bc::activity
