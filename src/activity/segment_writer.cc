#include "activity/segment_writer.h"

namespace bc::activity {

sqlite::Conn open_sampler_db(const std::string& path) {
  sqlite::Conn c = sqlite::Conn::open(path, true);
  try {
    c.exec("PRAGMA journal_mode=WAL; PRAGMA busy_timeout=3000;");
  } catch (const Error&) {
    // Without WAL the sampler still works; it just waits on the other writer more.
  }
  return c;
}

std::optional<std::string> SegmentWriter::insert(std::string_view app,
                                                 const std::optional<std::string>& domain,
                                                 const std::string& now) {
  try {
    if (!insert_)
      insert_.emplace(conn_,
                      "INSERT INTO activity_segments (id, app, detail, start, end, created_at)\n"
                      "         VALUES (?1, ?2, ?3, ?4, ?4, ?5)");
    std::string id = ids_.new_id();
    insert_->reset();
    insert_->bind(1, id).bind(2, app).bind(3, domain).bind(4, now).bind(5, now);
    insert_->run();
    insert_->reset();
    return id;
  } catch (const Error&) {
    if (insert_) insert_->reset();
    return std::nullopt;
  }
}

Extended SegmentWriter::extend(const std::string& id, const std::string& now) {
  try {
    if (!extend_) extend_.emplace(conn_, "UPDATE activity_segments SET end = ?2 WHERE id = ?1");
    extend_->reset();
    extend_->bind(1, id).bind(2, now);
    extend_->run();
    extend_->reset();
    return conn_.changes() == 0 ? Extended::Gone : Extended::Yes;
  } catch (const Error&) {
    if (extend_) extend_->reset();
    return Extended::Failed;
  }
}

SegmentWriter::Switched SegmentWriter::extend_then_insert(const std::string& id,
                                                          std::string_view app,
                                                          const std::optional<std::string>& domain,
                                                          const std::string& now) {
  // One transaction: one commit to wait for instead of two, and the pages
  // both rows share written once.
  try {
    if (!begin_) begin_.emplace(conn_, "BEGIN IMMEDIATE");
    if (!commit_) commit_.emplace(conn_, "COMMIT");
    begin_->reset();
    begin_->run();
  } catch (const Error&) {
    if (begin_) begin_->reset();
    return {Extended::Failed, std::nullopt};  // the write lock stayed taken: extend would fail
  }
  const Extended extended = extend(id, now);
  if (extended == Extended::Failed) {
    rollback();
    return {Extended::Failed, std::nullopt};
  }
  std::optional<std::string> next = insert(app, domain, now);
  if (sqlite3_get_autocommit(conn_.raw())) {
    // The failed insert took the transaction with it; the end is moved on
    // its own, as it would have been before the insert.
    return {extend(id, now), std::nullopt};
  }
  try {
    commit_->reset();
    commit_->run();
    return {extended, std::move(next)};
  } catch (const Error&) {
    commit_->reset();
    rollback();
    return {Extended::Failed, std::nullopt};
  }
}

void SegmentWriter::rollback() {
  if (sqlite3_get_autocommit(conn_.raw())) return;
  try {
    conn_.exec("ROLLBACK");
  } catch (const Error&) {
    // Nothing more to undo with.
  }
}

}  // namespace bc::activity
