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

}  // namespace bc::activity
