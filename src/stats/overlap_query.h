// Reads of the rows that overlap a range: "end >= from AND start <= to",
// compared as text, with exactly the rows and order of that plain query,
// served by the span index (db/span_index.h) one length class at a time.
#pragma once
#include <string>
#include <string_view>

#include "db/sqlite.h"

namespace bc::commands {

struct OverlapQuery {
  // columns: the select list; source: "FROM ..." with its joins; prefix: how
  // the table with start and end is written in both ("" or "e."); where:
  // further terms joined with AND, or empty; order: a trailing "ORDER BY"
  // over result column numbers, or empty. SQLite orders the union by merging
  // the classes pairwise, each row passing every merge: where reads are
  // frequent, sorting the few rows afterwards is cheaper. from and to are ?1
  // and ?2; ?3 and later belong to the query itself.
  OverlapQuery(std::string_view columns, std::string_view source, std::string_view prefix,
               std::string_view where, std::string_view order);

  // Binds ?1, ?2 and the per-class lower bounds of start. from and to must
  // be Timestamps (canon_ts), as the text comparison is only then time order.
  void bind(sqlite::Stmt& st, std::string_view from, std::string_view to) const;

  std::string sql;
};

}  // namespace bc::commands
